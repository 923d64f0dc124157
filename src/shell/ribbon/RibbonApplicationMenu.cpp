/*
 * Builds a popup application menu out of CRibbonMenuItem buttons, which paint themselves with an
 * icon, a text or a title with a description, an optional arrow and key-tip badges. Commands stack
 * in a left column. A QStackedWidget at the right shows either the recent-files page or the page
 * of the command with sub-items that was last hovered. Buttons line the bottom. Every item goes
 * into m_items: Popup walks it to copy enabled state from actions and switch key tips on, and
 * keyPressEvent walks it to match a typed key. Choosing an item hides the menu and then triggers
 * its action; a recent file instead emits recentFileActivated.
 */
#include "shell/ribbon/RibbonApplicationMenu.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {
// The letter after "&" in a text, upper case; "" when there is none.
QString Mnemonic(const QString& text)
{
    // The loop stops one short of the end, since an ampersand needs a letter after it. "Save &As"
    // gives "A".
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&'))
                return text.mid(i + 1, 1).toUpper();
            // "&&" is a literal ampersand, so both characters are skipped: "A&&B" gives "" and
            // "&&&x" gives "X".
            ++i;
        }
    }
    return {};
}
} // namespace

// ---------------------------------------------------------------------------------------------

CRibbonMenuItem::CRibbonMenuItem(const QString& text, const QIcon& icon, int iconSize,
                                 QWidget* parent)
    : QAbstractButton(parent), m_nIconSize(iconSize)
{
    setText(text);
    setIcon(icon);
    // Items take no focus, so keys stay with the menu, which Popup focuses and whose keyPressEvent
    // matches key tips.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void CRibbonMenuItem::setHot(bool hot)
{
    if (m_bHot != hot) {
        m_bHot = hot;
        update();
    }
}

void CRibbonMenuItem::setShowKeyTips(bool show)
{
    if (m_bShowKeyTips != show) {
        m_bShowKeyTips = show;
        update();
    }
}

QString CRibbonMenuItem::keyTip() const
{
    // An explicit key tip wins. Otherwise the mnemonic of the text is used, so "&Open" gives "O".
    return m_strKeyTip.isEmpty() ? Mnemonic(text()) : m_strKeyTip;
}

QSize CRibbonMenuItem::sizeHint() const
{
    const QFontMetrics fm(font());
    int textWidth = fm.horizontalAdvance(QString(text()).remove(QLatin1Char('&')));
    int height = std::max(m_nIconSize + 8, fm.height() + 8);
    if (!m_strDescription.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        // With a description, the title is drawn bold, and the wider of title and description sets
        // the width.
        textWidth = std::max(QFontMetrics(bold).horizontalAdvance(text()),
                             fm.horizontalAdvance(m_strDescription));
        height = std::max(height, 2 * fm.height() + 12);
    }
    // Example with a 32-pixel icon, text 60 pixels wide and no arrow: 42 + 60 + 12 = 114 wide.
    // Recent entries have no icon and reserve only 6.
    const int iconPart = m_nIconSize > 0 ? m_nIconSize + 10 : 6;
    return {iconPart + textWidth + (m_bArrow ? 24 : 12), height};
}

void CRibbonMenuItem::enterEvent(QEnterEvent* event)
{
    setHot(true);
    emit hovered();
    QAbstractButton::enterEvent(event);
}

void CRibbonMenuItem::leaveEvent(QEvent* event)
{
    setHot(false);
    QAbstractButton::leaveEvent(event);
}

void CRibbonMenuItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    if (m_bHot && isEnabled()) {
        p.setRenderHint(QPainter::Antialiasing);
        const QColor hot = pal.color(QPalette::Highlight);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, hot.lighter(135));
        g.setColorAt(1, hot.lighter(112));
        QPainterPath path;
        // The half-pixel inset keeps the antialiased one-pixel outline inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
        p.fillPath(path, g);
        p.setPen(hot.darker(110));
        p.drawPath(path);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    int x = 5;
    if (m_nIconSize > 0) {
        const QRect iconRect(x, (height() - m_nIconSize) / 2, m_nIconSize, m_nIconSize);
        icon().paint(&p, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        x += m_nIconSize + 8;
    }
    const QColor textColour =
        pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    p.setPen(textColour);
    // 20 pixels at the right are kept free for the arrow, which is drawn at width() - 18.
    const QRect textRect(x, 0, width() - x - (m_bArrow ? 20 : 4), height());
    if (m_strDescription.isEmpty()) {
        style()->drawItemText(&p, textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic,
                              pal, isEnabled(), text(), QPalette::Text);
    } else {
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        const int lineHeight = fontMetrics().height();
        // The bold title sits just above the vertical centre and the description just below it.
        const QRect titleRect(textRect.left(), height() / 2 - lineHeight - 1, textRect.width(),
                              lineHeight);
        p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
        p.setFont(font());
        p.drawText(QRect(textRect.left(), height() / 2 + 1, textRect.width(), lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, m_strDescription);
    }
    if (m_bArrow) {
        QStyleOption opt;
        opt.initFrom(this);
        opt.rect = QRect(width() - 18, (height() - 10) / 2, 10, 10);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &opt, &p, this);
    }
    if (m_bShowKeyTips && isEnabled()) {
        // The keys as on the ribbon: one under the icon, the sub-items' one by the arrow.
        auto badge = [&p](const QPoint& centre, const QString& key) {
            const QRect r(centre.x() - 7, centre.y() - 8, 14, 16);
            p.setPen(QColor(0x8A, 0x80, 0x60));
            p.setBrush(QColor(0xFF, 0xFB, 0xE0));
            p.drawRoundedRect(r, 2, 2);
            p.setPen(QColor(0x20, 0x20, 0x20));
            p.drawText(r, Qt::AlignCenter, key);
        };
        if (!keyTip().isEmpty())
            badge(QPoint(5 + std::max(m_nIconSize, 8) / 2 + 4, height() - 9), keyTip());
        if (m_bArrow && !m_strMenuKeyTip.isEmpty())
            badge(QPoint(width() - 13, height() - 9), m_strMenuKeyTip);
    }
}

// ---------------------------------------------------------------------------------------------

CRibbonApplicationMenu::CRibbonApplicationMenu(QWidget* parent)
    : QFrame(parent, Qt::Popup), m_pCommands(new QVBoxLayout), m_pPages(new QStackedWidget(this)),
      m_pRecentPage(new QWidget(m_pPages)), m_pRecentCaption(new QLabel(m_pRecentPage)),
      m_pRecentList(new QVBoxLayout), m_pBottom(new QHBoxLayout)
{
    setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    outer->addLayout(middle, 1);
    outer->addLayout(m_pBottom);
    // This stretch is added first, so every button that AddBottomButton appends later sits at the
    // right edge.
    m_pBottom->addStretch(1);

    auto* commands = new QWidget(this);
    commands->setObjectName(QStringLiteral("commands"));
    commands->setAutoFillBackground(true);
    commands->setBackgroundRole(QPalette::Base);
    commands->setLayout(m_pCommands);
    m_pCommands->setContentsMargins(2, 2, 2, 2);
    m_pCommands->setSpacing(1);
    // The trailing stretch keeps commands at the top. AddCommand and AddSeparator insert before
    // it, at count() - 1.
    m_pCommands->addStretch(1);
    middle->addWidget(commands);

    m_pPages->setAutoFillBackground(true);
    m_pPages->setBackgroundRole(QPalette::AlternateBase);
    middle->addWidget(m_pPages, 1);
    auto* recentLayout = new QVBoxLayout(m_pRecentPage);
    recentLayout->setContentsMargins(4, 4, 4, 4);
    recentLayout->setSpacing(2);
    QFont bold = m_pRecentCaption->font();
    bold.setBold(true);
    m_pRecentCaption->setFont(bold);
    recentLayout->addWidget(m_pRecentCaption);
    auto* line = new QFrame(m_pRecentPage);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    recentLayout->addWidget(line);
    recentLayout->addLayout(m_pRecentList);
    recentLayout->addStretch(1);
    // The recent page is the first page, and the one that Popup and hovering a plain command
    // return to.
    m_pPages->addWidget(m_pRecentPage);
}

CRibbonMenuItem* CRibbonApplicationMenu::AddCommand(QAction* action, const QString& text,
                                                    const QIcon& icon)
{
    auto* item = new CRibbonMenuItem(text, icon, 32, this);
    item->setAction(action);
    item->setMinimumWidth(150);
    item->setStatusTip(action->statusTip());
    connect(item, &CRibbonMenuItem::clicked, this, [this, item] { Run(item); });
    // Hovering a command without sub-items brings the recent list back. AddSubItems replaces this
    // connection.
    connect(item, &CRibbonMenuItem::hovered, this, [this] { ShowPage(m_pRecentPage); });
    m_pCommands->insertWidget(m_pCommands->count() - 1, item);
    m_items.append(item);
    return item;
}

void CRibbonApplicationMenu::AddSubItems(CRibbonMenuItem* item, const QString& label,
                                         const QList<SubItem>& items)
{
    auto* page = new QWidget(m_pPages);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    auto* caption = new QLabel(label, page);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    for (const SubItem& sub : items) {
        auto* entry = new CRibbonMenuItem(sub.text, sub.icon, 32, page);
        entry->setDescription(sub.description);
        entry->setAction(sub.action);
        connect(entry, &CRibbonMenuItem::clicked, this, [this, entry] { Run(entry); });
        layout->addWidget(entry);
        // Sub-entries join m_items, so Popup syncs them and keyPressEvent can match them while
        // their page is shown.
        m_items.append(entry);
    }
    layout->addStretch(1);
    m_pPages->addWidget(page);
    item->setArrow(true);
    // Drops every connection from hovered to this menu, including the recent-page one made by
    // AddCommand, so only the new page follows a hover.
    disconnect(item, &CRibbonMenuItem::hovered, this, nullptr);
    connect(item, &CRibbonMenuItem::hovered, this, [this, page] { ShowPage(page); });
}

void CRibbonApplicationMenu::AddSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_pCommands->insertWidget(m_pCommands->count() - 1, line);
}

void CRibbonApplicationMenu::SetRecentFilesCaption(const QString& caption, int width)
{
    m_pRecentCaption->setText(caption);
    // The width is fixed for the whole page stack, so sub-item pages share it.
    m_pPages->setFixedWidth(width);
}

void CRibbonApplicationMenu::SetRecentFiles(const QStringList& paths)
{
    m_recent = paths;
    // Old entries leave m_items before they are deleted, so no later scan reaches a deleted item.
    for (CRibbonMenuItem* item : std::as_const(m_recentItems)) {
        m_items.removeAll(item);
        delete item;
    }
    m_recentItems.clear();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        // "&1 name": the digit selects the entry from the keyboard.
        const QString text = QStringLiteral("&%1  %2").arg(i + 1).arg(QFileInfo(path).fileName());
        auto* item = new CRibbonMenuItem(text, QIcon(), 0, m_pRecentPage);
        item->setToolTip(path);
        connect(item, &CRibbonMenuItem::clicked, this, [this, path] {
            // The menu hides before the path is emitted, as Run does before it triggers an action.
            hide();
            emit recentFileActivated(path);
        });
        m_pRecentList->addWidget(item);
        m_recentItems.append(item);
        m_items.append(item);
    }
}

CRibbonMenuItem* CRibbonApplicationMenu::AddBottomButton(QAction* action, const QString& text,
                                                         const QIcon& icon)
{
    auto* item = new CRibbonMenuItem(text, icon, 16, this);
    item->setAction(action);
    item->setAutoFillBackground(true);
    item->setBackgroundRole(QPalette::Button);
    connect(item, &CRibbonMenuItem::clicked, this, [this, item] { Run(item); });
    m_pBottom->addWidget(item);
    m_items.append(item);
    return item;
}

void CRibbonApplicationMenu::Popup(const QPoint& globalPos, bool keyTips)
{
    // Emitted first, so receivers can change actions or recent files before the items read them
    // below.
    emit aboutToShow();
    for (CRibbonMenuItem* item : std::as_const(m_items)) {
        // Items without an action, such as the recent entries, keep their enabled state.
        if (QAction* a = item->action())
            item->setEnabled(a->isEnabled());
        item->setShowKeyTips(keyTips);
    }
    ShowPage(m_pRecentPage);
    // The size must be final before the position is clamped to it.
    adjustSize();
    QPoint pos = globalPos;
    if (const QScreen* screen = QWidget::screen()) {
        const QRect avail = screen->availableGeometry();
        // Keeps the whole menu inside the screen's available area. std::max keeps clamp's upper
        // bound at least equal to the lower one when the menu is wider or taller than the area.
        // Example: with an area 0–1919 wide and a menu 400 wide, an asked x of 1700 gives 1519.
        pos.setX(
            std::clamp(pos.x(), avail.left(), std::max(avail.left(), avail.right() - width())));
        pos.setY(
            std::clamp(pos.y(), avail.top(), std::max(avail.top(), avail.bottom() - height())));
    }
    move(pos);
    show();
    // Focus lets keyPressEvent receive the key-tip letters.
    setFocus();
}

void CRibbonApplicationMenu::Run(CRibbonMenuItem* item)
{
    // Hiding first closes the popup before the command runs.
    hide();
    if (QAction* a = item->action())
        a->trigger();
}

void CRibbonApplicationMenu::ShowPage(QWidget* page)
{
    m_pPages->setCurrentWidget(page);
}

void CRibbonApplicationMenu::keyPressEvent(QKeyEvent* event)
{
    // Upper case matches the stored key tips, which are kept upper case, so "a" selects "A".
    const QString key = event->text().toUpper();
    if (!key.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (CRibbonMenuItem* item : std::as_const(m_items)) {
            // Entries on a page that isn't shown are skipped, as are disabled ones. The first
            // match in m_items order wins.
            if (!item->isVisibleTo(this) || !item->isEnabled())
                continue;
            if (item->keyTip() == key) {
                item->click();
                return;
            }
            if (item->menuKeyTip() == key) {
                // Emitting hovered shows the sub-item page just as pointing at the entry does.
                emit item->hovered(); // its sub-items
                return;
            }
        }
    }
    // Unmatched keys go to the base class, which closes a popup on Escape.
    QFrame::keyPressEvent(event);
}

void CRibbonApplicationMenu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, pal.color(QPalette::Button).lighter(104));
    g.setColorAt(1, pal.color(QPalette::Window));
    p.fillRect(rect(), g);
    p.setPen(pal.color(QPalette::Dark));
    // The one-pixel inset keeps the right and bottom border lines inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
