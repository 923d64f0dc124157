#pragma once

#include "templates/PackageReader.h"
#include "templates/TemplatePackage.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QProcess;
class QPushButton;
class QTimer;

// The template package import wizard. Step 0 lists the package, unpacks its description into
// a fresh folder under TempFiles and asks to confirm the template's name; step 1 unpacks the
// template files, asks before replacing a template of the same name or image and installs it;
// step 2 removes the unpacked files. Each step goes on when the archiver has finished; the
// dialog stays usable meanwhile and every failure ends in a message and a reset.
class CDecompress : public QDialog
{
    Q_OBJECT
public:
    explicit CDecompress(const QString& programFolder, QWidget* parent = nullptr);
    ~CDecompress() override;

private:
    // A time-prefixed line at the end of the progress list.
    void AddProgress(const QString& text);
    // Called with what the archiver printed on its standard output and on both channels.
    using Handler = void (CDecompress::*)(int exitCode, const QByteArray& output,
                                          const QByteArray& all);

    void OnBrowse();
    void OnStart();
    void AnalysePackage();
    void OnListed(int exitCode, const QByteArray& output, const QByteArray& all);
    void OnDescriptionUnpacked(int exitCode, const QByteArray& output, const QByteArray& all);
    void OnTemplateUnpacked(int exitCode, const QByteArray& output, const QByteArray& all);
    void CleanUp();
    void RunArchiver(const QString& program, const QStringList& arguments, Handler handler);
    void Extract(const QStringList& paths, Handler handler);
    bool Encrypted(const QStringList& paths) const;
    void Fail(const QString& text);
    void ResetWizard();
    void DiscardUnpacked();

    QString m_strProgramFolder;
    int m_nStep = 0;
    QString m_strPackage;
    std::optional<PackageReader> m_reader;
    QString m_strUnpackFolder;
    QString m_strConfirmedName;
    TemplatePackage::Listing m_listing;
    TemplatePackage::Description m_description;
    QProcess* m_pProcess = nullptr; // the archiver run in progress
    QTimer* m_pTimeout = nullptr;

    QCheckBox* m_pCleanUp = nullptr;  // 12006
    QLineEdit* m_pPath = nullptr;     // 12007
    QPushButton* m_pBrowse = nullptr; // 12008
    QListWidget* m_pList = nullptr;   // 12009
    QPushButton* m_pStart = nullptr;  // 12010
};
