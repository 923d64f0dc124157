#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A ribbon edit box, optionally with spin buttons. It runs its command when the operator
// presses Enter, leaves a changed box, or steps the spin buttons (or the Up/Down keys).
class CRibbonEdit : public QWidget
{
    Q_OBJECT
public:
    CRibbonEdit(int id, int width, QWidget* parent = nullptr);

    int id() const { return m_nId; }
    QLineEdit* lineEdit() const { return m_pEdit; }

    QString text() const;
    // Sets the text without running the command.
    void setText(const QString& text);

    void EnableSpinButtons(int min, int max);
    bool hasSpinButtons() const { return m_bSpin; }
    int spinMin() const { return m_nMin; }
    int spinMax() const { return m_nMax; }
    // One spin step up (+1) or down (-1) from the leading integer of the text, kept in range.
    void StepBy(int steps);

signals:
    void commandRequested(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Commit();

    int m_nId;
    QLineEdit* m_pEdit;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
    bool m_bSpin = false;
    int m_nMin = 0;
    int m_nMax = 0;
};
