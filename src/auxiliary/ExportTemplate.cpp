/*
 * Runs one export from start to end: finds the catalog entry and the archiver, asks where to save
 * the package, then packs it under a wait cursor. A failure is shown only if
 * TemplatePackage::Export returns a non-empty text.
 */
#include "auxiliary/ExportTemplate.h"

#include "shell/PromptService.h"
#include "templates/PackageArchiver.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplatePackage.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>

CExportTemplate::CExportTemplate(const QString& programFolder, QWidget* parent)
    : m_strProgramFolder(programFolder), m_pParent(parent)
{}

void CExportTemplate::Run(const QString& templateName)
{
    const auto entry = TemplateCatalog::FindByName(m_strProgramFolder, templateName);
    if (!entry)
        return;
    const QString archiver = PackageArchiver::Find(m_strProgramFolder);
    if (archiver.isEmpty()) {
        CPromptService::warn(
            m_pParent, QStringLiteral("您的系统没有安装7-Zip程序(7zz、7z或7za),无法导出模板."));
        return;
    }
    // A "/" in the name would make the suggestion a path into a folder.
    const QString suggested =
        QString(templateName).replace(u'/', u'_') + QStringLiteral("模板包.wbp");
    // For a template named "A/B", the dialog proposes "A_B模板包.wbp" in the home folder.
    QString path = CFileDialogService::getSaveFileName(m_pParent, QString(),
                                                       QDir::homePath() + u'/' + suggested,
                                                       QStringLiteral("快递模板包 (*.wbp)"));
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets ".wbp" added. A name with another suffix, such as
    // "pack.zip", keeps it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".wbp");

    // The wait cursor covers only the export call and is restored before any warning, so the
    // message box never shows the busy cursor.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const QString failure = TemplatePackage::Export(m_strProgramFolder, *entry, path, archiver);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty())
        CPromptService::warn(m_pParent, failure);
}
