#include "shell/DolvaneApp.h"
#include "shell/ProgramFolder.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CDolvaneApp::InitApplication();
    CDolvaneApp dolvane(GetProgramFolder());
    if (!dolvane.InitInstance(QApplication::arguments().mid(1)))
        return dolvane.exitCode();
    return QApplication::exec();
}
