#pragma once

#include <QString>

class QWidget;

// Exports one catalog template as a package: asks for the package file, then packs it and
// waits for the packer. A name that is not in the catalog does nothing and shows nothing; a
// failure is told to the operator.
class CExportTemplate
{
public:
    CExportTemplate(const QString& programFolder, QWidget* parent);
    void Run(const QString& templateName);

private:
    QString m_strProgramFolder;
    QWidget* m_pParent;
};
