/*
 * Wraps one fixed-width line edit and, on request, a column of up and down arrows, and turns
 * editing into a single commandRequested signal. Every path that runs the command goes through
 * Commit, which clears the modified flag before emitting; a focus loss after Enter or a spin step
 * therefore doesn't emit a second time. setText clears the same flag, so text set by code never
 * runs the command.
 */
#include "shell/ribbon/RibbonEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The leading decimal integer of a text (optional sign), 0 when there is none; digit
// groups written with "," count as one number.
int LeadingInteger(QString text)
{
    // For example, "1,250mm" becomes "1250mm" and gives 1250. At most 9 digits are taken, so toInt
    // always fits in an int.
    text.remove(QLatin1Char(','));
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d{1,9})"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}
} // namespace

CRibbonEdit::CRibbonEdit(int id, int width, QWidget* parent)
    : QWidget(parent), m_nId(id), m_pEdit(new QLineEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pEdit);
    m_pEdit->setFixedWidth(width);
    m_pEdit->installEventFilter(this);

    // Enter always runs the command; leaving the box runs it only when the text was edited.
    connect(m_pEdit, &QLineEdit::returnPressed, this, &CRibbonEdit::Commit);
    connect(m_pEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_pEdit->isModified())
            Commit();
    });
}

QString CRibbonEdit::text() const
{
    return m_pEdit->text();
}

void CRibbonEdit::setText(const QString& text)
{
    m_pEdit->setText(text);
    m_pEdit->setModified(false);
}

void CRibbonEdit::EnableSpinButtons(int min, int max)
{
    m_bSpin = true;
    m_nMin = std::min(min, max);
    m_nMax = std::max(min, max);
    // Calling again only updates the range; the arrow buttons are made once.
    if (m_pUp)
        return;
    auto* column = new QVBoxLayout;
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);
    auto makeButton = [this, column](Qt::ArrowType arrow, int steps) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setAutoRaise(true);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(14, 11);
        connect(b, &QToolButton::clicked, this, [this, steps] { StepBy(steps); });
        column->addWidget(b);
        return b;
    };
    m_pUp = makeButton(Qt::UpArrow, 1);
    m_pDown = makeButton(Qt::DownArrow, -1);
    // Relies on the constructor having installed a QHBoxLayout as this widget's layout.
    static_cast<QHBoxLayout*>(layout())->addLayout(column);
}

void CRibbonEdit::StepBy(int steps)
{
    if (!m_bSpin)
        return;
    // The text is clamped before stepping. With a range of 0 to 5000 and text "9000", current is
    // 5000, Up gives 5000 and Down gives 4999.
    const int current = std::clamp(LeadingInteger(m_pEdit->text()), m_nMin, m_nMax);
    const int next = std::clamp(current + steps, m_nMin, m_nMax);
    setText(QString::number(next));
    Commit();
}

void CRibbonEdit::Commit()
{
    m_pEdit->setModified(false);
    emit commandRequested(m_nId);
}

bool CRibbonEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pEdit && m_bSpin && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepBy(key == Qt::Key_Up ? 1 : -1);
            // Consumed so the line edit doesn't handle the arrow key itself as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
