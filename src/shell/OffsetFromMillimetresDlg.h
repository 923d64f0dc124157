#pragma once

#include <QDialog>
#include <QPoint>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

// "按毫米调整整体偏移": the distance from each cross of the calibration sheet to its box on
// the form, measured in millimetres (right and down positive), becomes the template's print
// offset in drawing units. The new offset is shown before it is saved.
class COffsetFromMillimetresDlg : public QDialog
{
    Q_OBJECT
public:
    COffsetFromMillimetresDlg(QPoint current, QWidget* parent = nullptr);

    QDoubleSpinBox* shiftX() const { return m_pShiftX; }
    QDoubleSpinBox* shiftY() const { return m_pShiftY; }
    // The measured shift in drawing units, and the offset it gives.
    QPoint ShiftUnits() const;
    QPoint NewOffset() const { return m_ptCurrent + ShiftUnits(); }

    // The ribbon's offset boxes hold −500 to 500: an offset beyond cannot be saved.
    static constexpr int kOffsetLimit = 500;

private:
    void ShowResult();

    QPoint m_ptCurrent;
    QDoubleSpinBox* m_pShiftX = nullptr;
    QDoubleSpinBox* m_pShiftY = nullptr;
    QLabel* m_pResult = nullptr;
    QPushButton* m_pSave = nullptr;
};
