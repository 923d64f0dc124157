#include "auxiliary/LibraryFolder.h"

#include "shell/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

QString GetLibraryFolder()
{
    // The module that holds this very function, wherever the caller loaded it from.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&GetLibraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + u'/';
}

QString LibraryProgramFolder()
{
    return DataFolderFor(GetLibraryFolder().chopped(1));
}
