// The Auxiliary library's exports. Dolvane loads the library by name for one command,
// calls one export and unloads it again; each export runs its dialog modally on the caller's
// thread and leaves nothing behind.
#include "auxiliary/CoordinateRecord.h"
#include "auxiliary/Decompress.h"
#include "auxiliary/ExportTemplate.h"
#include "auxiliary/FileListView.h"
#include "auxiliary/LibraryFolder.h"

#include <QApplication>

#define AUXILIARY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QString Text(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

} // namespace

AUXILIARY_EXPORT void ShowCoordinateDlg(const char16_t* templateName)
{
    CCoordinateRecord dialog(LibraryProgramFolder(), Text(templateName),
                             QApplication::activeWindow());
    dialog.exec();
}

AUXILIARY_EXPORT void ShowDecompress()
{
    CDecompress dialog(LibraryProgramFolder(), QApplication::activeWindow());
    dialog.exec();
}

AUXILIARY_EXPORT void ShowFileListViewDlg()
{
    CFileListView dialog(LibraryProgramFolder(), QApplication::activeWindow());
    dialog.exec();
}

AUXILIARY_EXPORT void ExportTemplates(const char16_t* templateName)
{
    CExportTemplate exporter(LibraryProgramFolder(), QApplication::activeWindow());
    exporter.Run(Text(templateName));
}
