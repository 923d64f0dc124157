#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

// The message bar under the ribbon: an information image, a text and the button "检测..."
// that runs the update check (316).
class CCaptionBar : public QFrame
{
    Q_OBJECT
public:
    explicit CCaptionBar(QWidget* parent = nullptr);

    // The text as set; the bar shows it on one line, shortened when long, and whole as the
    // tooltip (a published version text may run over several lines).
    void SetText(const QString& text);
    QString Text() const;
    QToolButton* button() const { return m_pButton; }

private:
    QLabel* m_pImage = nullptr;
    QLabel* m_pText = nullptr;
    QToolButton* m_pButton = nullptr;
    QString m_strText;
};
