#include "shell/DolvaneApp.h"
#include "shell/MainFrame.h"
#include "shell/ProgramFolder.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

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

void BringToFront(QWidget* window)
{
    if (!window)
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

// A file handed over by a later start. While a dialog is open (a preview, a question) the
// document is left alone until it closes.
void OpenHandedOver(CDolvaneApp& dolvane, const QString& path)
{
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(500, &dolvane, [&dolvane, path] { OpenHandedOver(dolvane, path); });
        return;
    }
    BringToFront(dolvane.mainFrame());
    dolvane.OpenDocumentFile(path);
}

} // namespace

int main(int argc, char** argv)
{
    if (AsksToPrint(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CDolvaneApp::InitApplication();
    const QString dataFolder = GetDataFolder();
    const QStringList arguments = QApplication::arguments().mid(1);

    // A waybill to open goes to the Dolvane that already runs on this data folder, if any.
    CSingleInstance instance(dataFolder);
    const CDolvaneApp::CommandLine cmd = CDolvaneApp::ParseCommandLine(arguments);
    if (cmd.action == CDolvaneApp::CommandLine::Action::Open &&
        instance.HandOver(QFileInfo(cmd.file).absoluteFilePath()))
        return 0;

    CDolvaneApp dolvane(dataFolder);
    if (!dolvane.InitInstance(arguments))
        return dolvane.exitCode();
    if (instance.Listen()) {
        QObject::connect(&instance, &CSingleInstance::fileReceived, &dolvane,
                         [&dolvane](const QString& path) { OpenHandedOver(dolvane, path); });
    }
    return QApplication::exec();
}
