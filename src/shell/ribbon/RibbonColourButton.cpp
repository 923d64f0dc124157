/*
 * A tool button whose icon shows the current colour and whose drop-down menu holds a colour
 * palette widget. Clicking the button's main part requests its command with the colour it already
 * has. Picking a box or the automatic row closes the menu, stores the colour and requests the
 * command; the other row opens the standard colour dialog first. The palette computes every box,
 * caption and row rectangle in Layout whenever a setting changes, and hit-testing, painting,
 * hovering and tooltips all read those cached rectangles. Tooltip names for colours live in one
 * table shared by all buttons, keyed by RGB value.
 */
#include "shell/ribbon/RibbonColourButton.h"

#include <QColorDialog>
#include <QHash>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <QWidgetAction>

namespace {

constexpr int kMargin = 4;
constexpr int kGap = 4;
constexpr int kRowHeight = 22;
constexpr int kCaptionHeight = 20;
// Hit-test results: a non-negative value is an index into m_boxes, and these negatives mean no
// hit, the automatic row and the other row.
enum { kHotNone = -1, kHotAutomatic = -2, kHotOther = -3 };

QHash<QRgb, QString>& Names()
{
    // A single function-local table shared by every colour button; keys come from rgb(), so
    // colours equal in red, green and blue share one name.
    static QHash<QRgb, QString> names;
    return names;
}

} // namespace

// ---------------------------------------------------------------------------------------------

CRibbonColourButton::CRibbonColourButton(int id, QWidget* parent)
    : QToolButton(parent), m_nId(id), m_colour(Qt::black), m_pMenu(new QMenu(this)),
      m_pPalette(new CRibbonColourPalette)
{
    // MenuButtonPopup splits the button: its main part emits clicked, while its arrow opens the
    // palette menu.
    setPopupMode(QToolButton::MenuButtonPopup);
    setAutoRaise(true);
    setIconSize(QSize(16, 16));
    // The palette is the menu's only entry, hosted through a QWidgetAction, which owns the widget
    // set as its default.
    auto* holder = new QWidgetAction(m_pMenu);
    holder->setDefaultWidget(m_pPalette);
    m_pMenu->addAction(holder);
    setMenu(m_pMenu);
    connect(this, &QToolButton::clicked, this, [this] { emit commandRequested(m_nId); });
    connect(m_pPalette, &CRibbonColourPalette::colourChosen, this, &CRibbonColourButton::Choose);
    connect(m_pPalette, &CRibbonColourPalette::otherRequested, this,
            &CRibbonColourButton::ChooseOther);
    UpdateIcon();
}

void CRibbonColourButton::setColour(const QColor& colour)
{
    // An invalid colour leaves the stored colour, the palette's mark and the icon all unchanged.
    if (!colour.isValid())
        return;
    m_colour = colour;
    m_pPalette->SetCurrent(colour);
    UpdateIcon();
}

void CRibbonColourButton::SetAutomaticColour(const QColor& colour, const QString& label)
{
    m_pPalette->SetAutomatic(colour, label);
}

void CRibbonColourButton::SetOtherButton(const QString& label, const QString& toolTip)
{
    m_pPalette->SetOther(label, toolTip);
}

void CRibbonColourButton::SetColumns(int columns, int boxSize)
{
    m_pPalette->SetColumns(columns, boxSize);
}

void CRibbonColourButton::AddColourGroup(const QString& caption, const QList<QColor>& colours,
                                         bool contiguous)
{
    m_pPalette->AddGroup(caption, colours, contiguous);
}

void CRibbonColourButton::SetColorName(const QColor& colour, const QString& name)
{
    Names().insert(colour.rgb(), name);
}

QString CRibbonColourButton::ColorName(const QColor& colour)
{
    return Names().value(colour.rgb());
}

void CRibbonColourButton::Choose(const QColor& colour)
{
    // The menu is closed before the colour is stored and the command is requested.
    m_pMenu->close();
    setColour(colour);
    emit commandRequested(m_nId);
}

void CRibbonColourButton::ChooseOther()
{
    m_pMenu->close();
    // A cancelled dialog returns an invalid colour, so nothing is chosen and no command is
    // requested.
    const QColor colour = QColorDialog::getColor(m_colour, window());
    if (colour.isValid())
        Choose(colour);
}

// The letter takes the look's text colour, so the icon is drawn again when the look changes.
void CRibbonColourButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        UpdateIcon();
}

// The letter "A" over a bar of the current colour.
void CRibbonColourButton::UpdateIcon()
{
    // The pixmap is drawn at the screen's device pixel ratio, so the 16x16 icon stays sharp on
    // scaled displays.
    const qreal dpr = devicePixelRatioF();
    QPixmap pixmap(QSize(16, 16) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(QRect(0, -1, 16, 13), Qt::AlignCenter, QStringLiteral("A"));
    // The colour bar fills the bottom four rows (y 12 to 15), below the letter's 13-pixel-high
    // text area.
    p.fillRect(QRect(1, 12, 14, 4), m_colour);
    p.end();
    setIcon(QIcon(pixmap));
}

// ---------------------------------------------------------------------------------------------

CRibbonColourPalette::CRibbonColourPalette(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    Layout();
}

void CRibbonColourPalette::SetAutomatic(const QColor& colour, const QString& label)
{
    m_automatic = colour;
    m_strAutomatic = label;
    Layout();
}

void CRibbonColourPalette::SetOther(const QString& label, const QString& toolTip)
{
    m_strOther = label;
    m_strOtherTip = toolTip;
    Layout();
}

void CRibbonColourPalette::SetColumns(int columns, int boxSize)
{
    // Clamped to at least one column and 4-pixel boxes, which keeps Layout's width formula and its
    // row and column divisions away from zero.
    m_nColumns = std::max(1, columns);
    m_nBox = std::max(4, boxSize);
    Layout();
}

void CRibbonColourPalette::AddGroup(const QString& caption, const QList<QColor>& colours,
                                    bool contiguous)
{
    m_groups.append({caption, colours, contiguous});
    Layout();
}

void CRibbonColourPalette::SetCurrent(const QColor& colour)
{
    m_current = colour;
    update();
}

QList<QColor> CRibbonColourPalette::Colours() const
{
    QList<QColor> all;
    for (const Box& b : m_boxes)
        all.append(b.colour);
    return all;
}

QSize CRibbonColourPalette::sizeHint() const
{
    return m_size;
}

QRect CRibbonColourPalette::AutomaticRect() const
{
    if (m_strAutomatic.isEmpty())
        return {};
    return QRect(kMargin, kMargin, m_size.width() - 2 * kMargin, kRowHeight);
}

QRect CRibbonColourPalette::OtherRect() const
{
    if (m_strOther.isEmpty())
        return {};
    return QRect(kMargin, m_size.height() - kMargin - kRowHeight, m_size.width() - 2 * kMargin,
                 kRowHeight);
}

void CRibbonColourPalette::Layout()
{
    // Example: 10 columns of 14-pixel boxes give 2*4 + 140 + 9*4 = 184 pixels.
    const int width = 2 * kMargin + m_nColumns * m_nBox + (m_nColumns - 1) * kGap;
    int y = kMargin;
    if (!m_strAutomatic.isEmpty())
        y += kRowHeight + kGap;
    m_boxes.clear();
    m_captions.clear();
    for (const Group& g : m_groups) {
        if (!g.caption.isEmpty()) {
            m_captions.append({QRect(0, y, width, kCaptionHeight), g.caption});
            y += kCaptionHeight + kGap;
        }
        // Rows round up: 12 colours in 10 columns take 2 rows.
        const int rows = int((g.colours.size() + m_nColumns - 1) / m_nColumns);
        // A contiguous group stacks its rows with no vertical gap and adds one gap after the
        // group; other groups put a gap after every row, the last included.
        const int rowStep = g.contiguous ? m_nBox : m_nBox + kGap;
        for (int i = 0; i < g.colours.size(); ++i) {
            const int row = i / m_nColumns;
            const int column = i % m_nColumns;
            m_boxes.append(
                {QRect(kMargin + column * (m_nBox + kGap), y + row * rowStep, m_nBox, m_nBox),
                 g.colours[i]});
        }
        y += rows * rowStep + (g.contiguous ? kGap : 0);
    }
    if (!m_strOther.isEmpty())
        y += kRowHeight + kGap;
    // Each section ends by adding a trailing kGap, so one is removed before the bottom margin; one
    // row of 14-pixel boxes with no other rows gives y = 4 + 18 = 22 and a height of 22 - 4 + 4 =
    // 22.
    m_size = QSize(width, y - kGap + kMargin);
    updateGeometry();
    resize(m_size);
    update();
}

int CRibbonColourPalette::HitBox(const QPoint& pos) const
{
    // Boxes are tested before the two rows; a row with an empty label has a null rect, which
    // contains no point, so it never matches.
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i].rect.contains(pos))
            return i;
    }
    if (AutomaticRect().contains(pos))
        return kHotAutomatic;
    if (OtherRect().contains(pos))
        return kHotOther;
    return kHotNone;
}

QColor CRibbonColourPalette::ColourAt(const QPoint& pos) const
{
    const int hit = HitBox(pos);
    if (hit >= 0)
        return m_boxes[hit].colour;
    if (hit == kHotAutomatic)
        return m_automatic;
    // The other row and empty space give an invalid colour.
    return {};
}

void CRibbonColourPalette::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    // Highlight colour for the hovered target; the current colour's frame uses its own orange.
    const QColor hot(255, 189, 105);
    const QColor frame = pal.color(QPalette::Mid);

    auto drawRow = [&](const QRect& r, const QString& text, bool isHot, const QColor* swatch) {
        if (isHot) {
            p.setPen(hot.darker(130));
            p.setBrush(hot.lighter(125));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        int x = r.left() + 4;
        if (swatch) {
            const QRect s(x, r.center().y() - 7, 14, 14);
            p.fillRect(s, *swatch);
            p.setPen(frame);
            p.setBrush(Qt::NoBrush);
            p.drawRect(s.adjusted(0, 0, -1, -1));
        } else {
            // A small colour wheel for "more colours".
            const QRect s(x, r.center().y() - 7, 14, 14);
            p.setRenderHint(QPainter::Antialiasing);
            // Six 60-degree slices around the hue circle; QPainter pie angles are given in
            // sixteenths of a degree.
            for (int i = 0; i < 6; ++i) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromHsv(i * 60, 200, 240));
                p.drawPie(s, i * 60 * 16, 60 * 16);
            }
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        x += 22;
        p.setPen(pal.color(QPalette::Text));
        style()->drawItemText(&p, QRect(x, r.top(), r.right() - x, r.height()),
                              Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, pal, true,
                              text);
    };

    if (!m_strAutomatic.isEmpty())
        drawRow(AutomaticRect(), m_strAutomatic, m_nHot == kHotAutomatic, &m_automatic);

    // Caption strips span the palette's full width, unlike the boxes, which sit inside the margin.
    for (const auto& [r, caption] : m_captions) {
        p.fillRect(r, pal.color(QPalette::Window));
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(r.adjusted(kMargin + 2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        p.setFont(font());
    }

    for (int i = 0; i < m_boxes.size(); ++i) {
        const Box& b = m_boxes[i];
        p.fillRect(b.rect, b.colour);
        p.setPen(frame);
        p.setBrush(Qt::NoBrush);
        p.drawRect(b.rect.adjusted(0, 0, -1, -1));
    }
    // Current and hot boxes drawn last, so their frames lie on top of neighbours.
    for (int i = 0; i < m_boxes.size(); ++i) {
        const Box& b = m_boxes[i];
        const bool isHot = i == m_nHot;
        // A box is framed when it is hovered or its colour equals the current one, so every box
        // that repeats the current colour is marked.
        if (!isHot && b.colour != m_current)
            continue;
        p.setPen(QPen(isHot ? hot.darker(120) : QColor(242, 148, 54), 1));
        // The outer frame sits one pixel outside the box's top and left and the white frame sits
        // inside it, giving a two-tone border.
        p.drawRect(b.rect.adjusted(-1, -1, 0, 0));
        p.setPen(Qt::white);
        p.drawRect(b.rect.adjusted(0, 0, -1, -1));
    }

    if (!m_strOther.isEmpty())
        drawRow(OtherRect(), m_strOther, m_nHot == kHotOther, nullptr);
}

void CRibbonColourPalette::mouseMoveEvent(QMouseEvent* event)
{
    const int hit = HitBox(event->position().toPoint());
    // The palette repaints only when the hovered target changes, not on every mouse move.
    if (hit != m_nHot) {
        m_nHot = hit;
        update();
    }
}

void CRibbonColourPalette::leaveEvent(QEvent*)
{
    m_nHot = kHotNone;
    update();
}

void CRibbonColourPalette::mouseReleaseEvent(QMouseEvent* event)
{
    const int hit = HitBox(event->position().toPoint());
    // A release over empty space or a caption emits nothing.
    if (hit >= 0)
        emit colourChosen(m_boxes[hit].colour);
    else if (hit == kHotAutomatic)
        emit colourChosen(m_automatic);
    else if (hit == kHotOther)
        emit otherRequested();
}

bool CRibbonColourPalette::event(QEvent* event)
{
    // Boxes take their tip from the shared name table and the other row from its own tip; the
    // automatic row and unnamed colours show none, and the event is consumed in every case.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int hit = HitBox(help->pos());
        QString tip;
        if (hit >= 0)
            tip = CRibbonColourButton::ColorName(m_boxes[hit].colour);
        else if (hit == kHotOther)
            tip = m_strOtherTip;
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}
