#pragma once

#include <QDialog>

class QTableWidget;

// The template display manager: every catalog entry, shown and hidden alike, with a box per
// row; "保存" makes the ticked entries shown in their group and the others hidden.
class CFileListView : public QDialog
{
    Q_OBJECT
public:
    explicit CFileListView(const QString& programFolder, QWidget* parent = nullptr);

private:
    void FillList();
    void OnSave();

    QString m_strProgramFolder;
    QTableWidget* m_pList = nullptr; // 12013; row i is the i-th "Template" element
};
