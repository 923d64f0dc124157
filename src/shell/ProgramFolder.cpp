#include "shell/ProgramFolder.h"

#include <QCoreApplication>

QString GetProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}
