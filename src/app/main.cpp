#include "shell/DolvaneApp.h"
#include "shell/ProgramFolder.h"

#include <QApplication>

#include <cstring>

namespace {

// Printing from the command line shows no window, so it must also work where there is no
// display at all (a print service, a terminal over ssh).
bool AsksToPrint(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* flag : {"/p", "-p", "/pt", "-pt"}) {
            if (strcasecmp(argv[i], flag) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (AsksToPrint(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CDolvaneApp::InitApplication();
    CDolvaneApp dolvane(GetProgramFolder());
    if (!dolvane.InitInstance(QApplication::arguments().mid(1)))
        return dolvane.exitCode();
    return QApplication::exec();
}
