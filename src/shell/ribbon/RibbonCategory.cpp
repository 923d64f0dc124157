/*
 * Lays out a category's panels in one horizontal row and folds them to fit its width. AddPanel
 * puts each panel ahead of a trailing stretch, so panels stay left-aligned in the order they were
 * added. Every resize reruns FitPanels, which collapses panels from the right until the full
 * widths of the rest fit. minimumSizeHint reports the width with every panel collapsed, so the
 * window can shrink below the panels' full size. The background is a vertical gradient, tinted
 * slightly for a context category.
 */
#include "shell/ribbon/RibbonCategory.h"

#include "shell/ribbon/RibbonPanel.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

CRibbonCategory::CRibbonCategory(CRibbonBar* bar, const QString& name, int contextId,
                                 const QString& contextName, const QColor& contextColour)
    : QWidget(nullptr), m_pBar(bar), m_strName(name), m_nContextId(contextId),
      m_strContextName(contextName), m_contextColour(contextColour),
      m_pLayout(new QHBoxLayout(this))
{
    m_pLayout->setContentsMargins(3, 3, 3, 3);
    m_pLayout->setSpacing(3);
    // The stretch must stay the last layout item; AddPanel inserts at count() - 1 to keep each new
    // panel ahead of it.
    m_pLayout->addStretch(1);
}

CRibbonPanel* CRibbonCategory::AddPanel(const QString& caption)
{
    auto* panel = new CRibbonPanel(this, caption);
    m_pLayout->insertWidget(m_pLayout->count() - 1, panel);
    m_panels.append(panel);
    return panel;
}

void CRibbonCategory::FitPanels()
{
    const QMargins margins = m_pLayout->contentsMargins();
    const int spacing = m_pLayout->spacing();
    // Spacing is counted once per panel, including after the last one, so the estimate errs on the
    // side of folding.
    int available = width() - margins.left() - margins.right();
    int needed = 0;
    for (const CRibbonPanel* panel : std::as_const(m_panels))
        needed += panel->FullWidth() + spacing;
    QList<bool> fold(m_panels.size(), false);
    // Example: width 300 with margins 3 and 3 gives 294 available; panels of full width 120, 120
    // and 100 with spacing 3 need 349, so the last one folds, and with a collapsed width of 40 the
    // need drops by 60 to 289 and the loop stops.
    for (qsizetype i = m_panels.size() - 1; i >= 0 && needed > available; --i) {
        needed -= m_panels[i]->FullWidth() - m_panels[i]->CollapsedWidth();
        fold[i] = true;
    }
    for (qsizetype i = 0; i < m_panels.size(); ++i)
        m_panels[i]->SetCollapsed(fold[i]);
}

QSize CRibbonCategory::minimumSizeHint() const
{
    // Narrower than its panels: they fold instead of holding the window wide.
    const QMargins margins = m_pLayout->contentsMargins();
    int width = margins.left() + margins.right();
    for (const CRibbonPanel* panel : m_panels)
        width += panel->CollapsedWidth() + m_pLayout->spacing();
    return QSize(width, QWidget::minimumSizeHint().height());
}

void CRibbonCategory::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitPanels();
}

void CRibbonCategory::RegisterElement(int id, QWidget* widget)
{
    // Only the first widget registered for an id is kept; later registrations with the same id are
    // ignored.
    if (!m_elements.contains(id))
        m_elements.insert(id, widget);
}

void CRibbonCategory::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    QLinearGradient g(0, 0, 0, height());
    QColor top = pal.color(QPalette::Button).lighter(106);
    QColor bottom = pal.color(QPalette::Window);
    if (isContext()) {
        // A trace of the context colour, as on the context tab itself.
        top = QColor::fromRgbF(top.redF() * 0.92 + m_contextColour.redF() * 0.08,
                               top.greenF() * 0.92 + m_contextColour.greenF() * 0.08,
                               top.blueF() * 0.92 + m_contextColour.blueF() * 0.08);
    }
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(rect(), g);
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(0, height() - 1, width(), height() - 1);
}
