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
    QString m_strProgramFolder;
};
