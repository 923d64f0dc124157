#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// The program's one waybill document: which template it is filled in for, the template's
// image, one value per field, the field positions, paper size, print offset, the
// recipient summary and the printed flag.
class CDolvaneDoc : public QObject
{
    Q_OBJECT
public:
    explicit CDolvaneDoc(const QString& programFolder, QObject* parent = nullptr);

    QString programFolder() const { return m_strProgramFolder; }

    // Opening a template, in the order the catalog pane runs them.
    void LoadTemplateImage(const QString& imagePath);
    // False when the coordinate file holds more positions than the template has fields;
    // the rest of the opening sequence must not run then.
    bool LoadFieldOffsets();
    void LoadPaperSettings();

    // 57600: a new, empty waybill; no template open afterwards.
    bool OnNewDocument();
    // Loads a ".wbx" file and reopens its template with the saved values in the form.
    // Failures are told to the operator; the document is then a new one.
    bool OnOpenDocument(const QString& path);
    // Writes the waybill file and its print log record; reports to the message window.
    // An empty path saves a never-saved waybill under the standard name.
    bool OnSaveDocument(const QString& path);
    // Empties the values, the positions and the image.
    void DeleteContents();

    // The ".wbx" file of this waybill; empty while it has never been saved.
    QString GetPathName() const { return m_strPathName; }
    // Redraws every view.
    void UpdateAllViews() { emit contentsChanged(); }

    // 57603 and 57604.
    void OnFileSave();
    void OnFileSaveAs();

    QString m_strImport;
    QString m_strTemplateName;
    QString m_strLayoutFile;
    QImage m_imgBackground;
    QStringList m_arrValues;
    QVector<qint32> m_arrOffsets;
    int m_bFreshForm = 1;
    int m_nPaperWidth = 0;
    int m_nPaperHeight = 0;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    QString m_strRecipientName;
    QString m_strRecipientPhone;
    QString m_strRecipientAddress;
    int m_bPrinted = 0;

signals:
    // The template's base name (image name without ".png"): the view reloads its font
    // settings and its scroll range.
    void templateImageLoaded(const QString& baseName);
    // Values, positions or image changed: redraw.
    void contentsChanged();

private:
    void RegisterCommands();
    int RibbonNumber(int id, bool dropCommas) const;
    void SetPathName(const QString& path);

    QString m_strProgramFolder;
    QString m_strPathName;
};
