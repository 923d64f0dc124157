#pragma once

#include <QDialog>

class QLineEdit;

// The batch offset dialog: shifts every placed position of one template's coordinate file by
// the amounts entered ("纵坐标" is added to each X, "横坐标" to each Y) and closes.
class CCoordinateRecord : public QDialog
{
    Q_OBJECT
public:
    CCoordinateRecord(const QString& programFolder, const QString& templateName,
                      QWidget* parent = nullptr);

private:
    void OnApply();

    QString m_strProgramFolder;
    QLineEdit* m_pTemplate = nullptr; // 12001
    QLineEdit* m_pShiftX = nullptr;   // 12002
    QLineEdit* m_pShiftY = nullptr;   // 12003
};
