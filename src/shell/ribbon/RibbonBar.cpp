/*
 * Builds the ribbon bar. CRibbonHeader paints the quick-access row and the tab row and turns
 * clicks on tabs into category changes. A QStackedWidget holds one CRibbonCategory page per tab,
 * and the round button opens the CRibbonApplicationMenu. Context categories sit in m_categories
 * from the start, but they appear as tabs and are searched by FindByID only while their id is in
 * m_visibleContexts. Command buttons are bound to actions from Commands(): a click commits a box
 * that was typed into, triggers the action and resyncs the button, and CRibbonActionSink resyncs
 * it on any later change of the action. Tool tips are assembled in eventFilter from properties set
 * by AttachTip.
 */
#include "shell/ribbon/RibbonBar.h"

#include "shell/CommandRegistry.h"
#include "shell/ribbon/RibbonApplicationMenu.h"
#include "shell/ribbon/RibbonCategory.h"
#include "shell/ribbon/RibbonColourButton.h"
#include "shell/ribbon/RibbonEdit.h"
#include "shell/ribbon/RibbonKeyTips.h"
#include "shell/ribbon/RibbonPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// The header is kTopRow + kTabRow = 50 pixels high, with the quick-access row above and the tab
// row below.
constexpr int kTopRow = 26;
constexpr int kTabRow = 24;
// Tabs start at x 58, to the right of the application button, which sits at x 6 and is 45 wide.
constexpr int kTabsLeft = 58;
constexpr int kAppButton = 45;
// Property names set by AttachTip and read back by eventFilter when a tool tip is due.
const char* const kCommandProperty = "ribbonCommand";
const char* const kTitleProperty = "ribbonTipTitle";
const char* const kTextProperty = "ribbonTipText";

QString DisplayText(QString text)
{
    // Removes every ampersand, doubled ones included: "&Home" gives "Home".
    return text.remove(QLatin1Char('&'));
}

// The round application button, drawn as an orb with the program's image on it.
class CRibbonAppButton : public QToolButton
{
public:
    explicit CRibbonAppButton(QWidget* parent) : QToolButton(parent)
    {
        setFixedSize(kAppButton, kAppButton);
        setIconSize(QSize(28, 28));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = palette();
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        QColor base = pal.color(QPalette::Highlight);
        if (isDown())
            base = base.darker(115);
        else if (underMouse())
            base = base.lighter(112);
        // The light centre of the radial gradient sits 30 per cent down from the top, darkening
        // towards the rim.
        QRadialGradient g(r.center().x(), r.top() + r.height() * 0.3, r.width() * 0.7);
        g.setColorAt(0, base.lighter(150));
        g.setColorAt(1, base.darker(115));
        p.setBrush(g);
        p.setPen(QPen(base.darker(150), 1));
        p.drawEllipse(r);
        // Gloss on the upper half.
        QPainterPath gloss;
        // Subtracting half the height from the bottom confines the white gloss ellipse to the
        // upper half.
        gloss.addEllipse(r.adjusted(4, 2, -4, -r.height() / 2));
        p.fillPath(gloss, QColor(255, 255, 255, 70));
        const QSize s = iconSize();
        icon().paint(&p, QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    }
};

void SyncButton(QAbstractButton* button, QAction* action)
{
    button->setEnabled(action->isEnabled());
    button->setCheckable(action->isCheckable());
    // The checked state is copied only for checkable actions, and only when it differs.
    if (action->isCheckable() && button->isChecked() != action->isChecked())
        button->setChecked(action->isChecked());
}

} // namespace

// A hidden widget that carries every bound action: a widget that carries an action is told of
// each change of it, also of changes made while the action's signals are blocked.
class CRibbonActionSink : public QWidget
{
public:
    // Hidden, so it never shows; it exists only to receive action events.
    explicit CRibbonActionSink(QWidget* parent) : QWidget(parent) { hide(); }

    void Bind(QAbstractButton* button, QAction* action)
    {
        // Several buttons may share one action, which is added to this widget only once.
        if (!actions().contains(action))
            addAction(action);
        m_buttons.insert(action, button);
        // A destroyed button leaves the hash, so actionEvent never syncs a deleted button.
        connect(button, &QObject::destroyed, this, [this, button] {
            m_buttons.removeIf([button](auto it) { return it.value() == button; });
        });
    }

protected:
    void actionEvent(QActionEvent* event) override
    {
        // ActionAdded and ActionRemoved events are ignored; only changes trigger a sync.
        if (event->type() != QEvent::ActionChanged)
            return;
        // Every button bound to the changed action is resynced.
        const auto range = m_buttons.equal_range(event->action());
        for (auto it = range.first; it != range.second; ++it)
            SyncButton(it.value(), event->action());
    }

private:
    QMultiHash<QAction*, QAbstractButton*> m_buttons;
};

// The tab row with the row above it (quick-access toolbar, context captions).
class CRibbonHeader : public QWidget
{
public:
    explicit CRibbonHeader(CRibbonBar* bar) : QWidget(bar), m_pBar(bar)
    {
        setFixedHeight(kTopRow + kTabRow);
        // Tracking delivers mouse moves without a pressed button, so the tab under the pointer can
        // be drawn hot.
        setMouseTracking(true);
        m_pQuickAccess = new QHBoxLayout;
        m_pRight = new QHBoxLayout;
        auto* quick = new QWidget(this);
        quick->setLayout(m_pQuickAccess);
        m_pQuickAccess->setContentsMargins(0, 0, 0, 0);
        m_pQuickAccess->setSpacing(1);
        // Both holders are free children placed by relayout, not members of a layout of the
        // header.
        m_pQuickHolder = quick;
        auto* right = new QWidget(this);
        right->setLayout(m_pRight);
        m_pRight->setContentsMargins(0, 0, 0, 0);
        m_pRight->setSpacing(1);
        m_pRightHolder = right;
    }

    void addQuickAccess(QWidget* w)
    {
        m_pQuickAccess->addWidget(w);
        relayout();
    }
    void addRight(QWidget* w)
    {
        m_pRight->addWidget(w);
        relayout();
    }

    QList<QPair<QRect, CRibbonCategory*>> tabs() const
    {
        QList<QPair<QRect, CRibbonCategory*>> result;
        // Tab rectangles are computed afresh on each call from the font and VisibleCategories, so
        // they follow context tabs as they appear. Example: a name 40 pixels wide gives a 64-pixel
        // tab at x 58, and the next tab starts at x 124.
        int x = kTabsLeft;
        const QFontMetrics fm(font());
        for (CRibbonCategory* c : m_pBar->VisibleCategories()) {
            const int w = fm.horizontalAdvance(DisplayText(c->name())) + 24;
            result.append({QRect(x, kTopRow, w, kTabRow), c});
            x += w + 2;
        }
        return result;
    }

    void relayout()
    {
        m_pQuickHolder->adjustSize();
        // The quick-access buttons are centred in the top row, one pixel lower.
        m_pQuickHolder->move(kTabsLeft, (kTopRow - m_pQuickHolder->height()) / 2 + 1);
        m_pRightHolder->adjustSize();
        // The right-hand buttons end 4 pixels from the right edge, centred in the tab row, so
        // every resize has to call this again.
        m_pRightHolder->move(width() - m_pRightHolder->width() - 4,
                             kTopRow + (kTabRow - m_pRightHolder->height()) / 2);
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QPalette pal = palette();
        QLinearGradient bg(0, 0, 0, height());
        bg.setColorAt(0, pal.color(QPalette::Window).lighter(104));
        bg.setColorAt(1, pal.color(QPalette::Window));
        p.fillRect(rect(), bg);
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(0, height() - 1, width(), height() - 1);

        // A minimized ribbon shows no tab as active.
        CRibbonCategory* active = m_pBar->IsMinimized() ? nullptr : m_pBar->ActiveCategory();
        p.setRenderHint(QPainter::Antialiasing);
        const auto allTabs = tabs();
        // Context captions above their tabs.
        for (const auto& [r, c] : allTabs) {
            if (!c->isContext())
                continue;
            // The caption band spans the tab's width across the top row.
            const QRect band(r.left(), 2, r.width(), kTopRow - 2);
            QLinearGradient g(0, band.top(), 0, band.bottom());
            QColor col = c->contextColour();
            col.setAlpha(60);
            // The band fades from nearly transparent at the top to the colour at alpha 60, under a
            // 3-pixel strip of full colour.
            g.setColorAt(0, QColor(col.red(), col.green(), col.blue(), 10));
            g.setColorAt(1, col);
            p.fillRect(band, g);
            p.fillRect(QRect(band.left(), band.top(), band.width(), 3), c->contextColour());
            p.setPen(pal.color(QPalette::WindowText));
            p.drawText(band.adjusted(0, 3, 0, 0), Qt::AlignCenter, c->contextName());
        }
        for (const auto& [r, c] : allTabs) {
            const bool isActive = c == active;
            const bool isHot = r.contains(m_hot);
            QPainterPath path;
            const QRectF tr = QRectF(r).adjusted(0.5, 0.5, -0.5, 1);
            path.moveTo(tr.bottomLeft());
            path.lineTo(tr.left(), tr.top() + 3);
            path.quadTo(tr.topLeft(), QPointF(tr.left() + 3, tr.top()));
            path.lineTo(tr.right() - 3, tr.top());
            path.quadTo(tr.topRight(), QPointF(tr.right(), tr.top() + 3));
            path.lineTo(tr.bottomRight());
            // Only active, hot and context tabs get a fill; other tabs show just their text.
            if (isActive || isHot || c->isContext()) {
                QLinearGradient g(0, tr.top(), 0, tr.bottom());
                QColor top = pal.color(QPalette::Button).lighter(isActive ? 110 : 104);
                QColor bottom = pal.color(QPalette::Button).lighter(106);
                if (c->isContext()) {
                    QColor col = c->contextColour();
                    // A context tab's top colour is 80 per cent button colour and 20 per cent its
                    // context colour.
                    top = QColor::fromRgbF(top.redF() * 0.8 + col.redF() * 0.2,
                                           top.greenF() * 0.8 + col.greenF() * 0.2,
                                           top.blueF() * 0.8 + col.blueF() * 0.2);
                }
                g.setColorAt(0, top);
                // Inactive tabs are filled flat; the active one runs from the top colour to the
                // bottom colour.
                g.setColorAt(1, isActive ? bottom : top);
                p.fillPath(path, g);
                if (isActive || isHot) {
                    p.setPen(pal.color(QPalette::Mid));
                    p.drawPath(path);
                }
            }
            if (isActive) {
                // Open the bottom edge into the page.
                p.fillRect(QRectF(tr.left() + 1, height() - 1.5, tr.width() - 2, 2),
                           pal.color(QPalette::Button).lighter(106));
            }
            p.setPen(pal.color(QPalette::ButtonText));
            p.drawText(r.adjusted(0, 1, 0, 0), Qt::AlignCenter, DisplayText(c->name()));
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_hot = event->position().toPoint();
        update();
    }
    void leaveEvent(QEvent*) override
    {
        // (-1, -1) lies outside every tab, since all tabs start at x 58, so no tab stays hot.
        m_hot = QPoint(-1, -1);
        update();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        for (const auto& [r, c] : tabs()) {
            if (r.contains(event->position().toPoint())) {
                // Clicking a tab of a folded ribbon opens the ribbon again before selecting the
                // category.
                if (m_pBar->IsMinimized())
                    m_pBar->SetMinimized(false);
                m_pBar->SetActiveCategory(c);
                return;
            }
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Double-clicking a tab folds the ribbon to its tab row, or opens it again.
        for (const auto& [r, c] : tabs()) {
            if (r.contains(event->position().toPoint())) {
                m_pBar->SetMinimized(!m_pBar->IsMinimized());
                return;
            }
        }
    }

private:
    CRibbonBar* m_pBar;
    QHBoxLayout* m_pQuickAccess;
    QHBoxLayout* m_pRight;
    QWidget* m_pQuickHolder;
    QWidget* m_pRightHolder;
    QPoint m_hot{-1, -1};
};

CRibbonBar::CRibbonBar(QWidget* parent)
    : QWidget(parent), m_pHeader(new CRibbonHeader(this)),
      m_pAppButton(new CRibbonAppButton(m_pHeader)), m_pAppMenu(new CRibbonApplicationMenu(this)),
      m_pPages(new QStackedWidget(this)), m_pActionSink(new CRibbonActionSink(this)),
      m_pKeyTips(new CRibbonKeyTips(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pHeader);
    layout->addWidget(m_pPages);
    // A fixed vertical policy makes the bar take its size hint, so it shrinks to the header when
    // SetMinimized hides the pages.
    m_pPages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // (50 - 45) / 2 = 2 centres the button across both rows.
    m_pAppButton->move(6, (kTopRow + kTabRow - kAppButton) / 2);
    connect(m_pAppButton, &QToolButton::clicked, this, [this] { ShowApplicationMenu(); });
    // Both menu signals are forwarded as signals of the bar.
    connect(m_pAppMenu, &CRibbonApplicationMenu::aboutToShow, this,
            &CRibbonBar::applicationMenuAboutToShow);
    connect(m_pAppMenu, &CRibbonApplicationMenu::recentFileActivated, this,
            &CRibbonBar::recentFileActivated);
}

CRibbonBar::~CRibbonBar() = default;

QWidget* CRibbonBar::FindByID(int id) const
{
    for (CRibbonCategory* c : m_categories) {
        // Context categories whose id is not shown are skipped. The first category holding the id
        // wins.
        if (c->isContext() && !m_visibleContexts.contains(c->contextId()))
            continue;
        if (QWidget* w = c->FindElement(id))
            return w;
    }
    return nullptr;
}

bool CRibbonBar::GetElementText(int id, QString* text) const
{
    // When the id finds no edit or combo box, text is left unchanged and false is returned.
    QWidget* w = FindByID(id);
    if (auto* edit = qobject_cast<CRibbonEdit*>(w)) {
        *text = edit->text();
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        *text = combo->currentText();
        return true;
    }
    return false;
}

bool CRibbonBar::SetElementText(int id, const QString& text)
{
    QWidget* w = FindByID(id);
    if (auto* edit = qobject_cast<CRibbonEdit*>(w)) {
        edit->setText(text);
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // The match is exact and case-sensitive; with no match, the current index stays.
        const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            combo->setCurrentIndex(index);
        // An editable box shows the text even without a matching item. Clearing the modified flag
        // keeps CommitFocusedBox from handing this text back as if the user had typed it.
        if (combo->isEditable()) {
            combo->setEditText(text);
            combo->lineEdit()->setModified(false);
        }
        // Returns true whenever a combo box was found, whether an item matched or not.
        return true;
    }
    return false;
}

bool CRibbonBar::SelectElementItem(int id, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(FindByID(id));
    if (!combo)
        return false;
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Unlike SetElementText, a text with no exact item changes nothing and gives false.
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    if (combo->isEditable()) {
        combo->setEditText(combo->itemText(index));
        combo->lineEdit()->setModified(false);
    }
    return true;
}

bool CRibbonBar::GetElementColour(int id, QColor* colour) const
{
    if (auto* button = qobject_cast<CRibbonColourButton*>(FindByID(id))) {
        *colour = button->colour();
        return true;
    }
    return false;
}

bool CRibbonBar::SetElementColour(int id, const QColor& colour)
{
    if (auto* button = qobject_cast<CRibbonColourButton*>(FindByID(id))) {
        button->setColour(colour);
        return true;
    }
    return false;
}

void CRibbonBar::ShowContextCategory(int contextId, bool show)
{
    if (show) {
        // An id is stored only once, however often it is shown.
        if (!m_visibleContexts.contains(contextId))
            m_visibleContexts.append(contextId);
        // Showing a context selects its first category, unless the ribbon is folded.
        if (!IsMinimized()) {
            for (CRibbonCategory* c : std::as_const(m_categories)) {
                if (c->contextId() == contextId) {
                    SetActiveCategory(c);
                    break;
                }
            }
        }
    } else {
        m_visibleContexts.removeAll(contextId);
        CRibbonCategory* active = ActiveCategory();
        // Hiding the context of the active page falls back to the first category added.
        if (active && active->contextId() == contextId && !m_categories.isEmpty())
            SetActiveCategory(m_categories.first());
    }
    // The header repaints, since its tabs depend on m_visibleContexts.
    m_pHeader->update();
}

bool CRibbonBar::IsContextCategoryVisible(int contextId) const
{
    return m_visibleContexts.contains(contextId);
}

void CRibbonBar::SetRecentFiles(const QStringList& paths)
{
    m_pAppMenu->SetRecentFiles(paths);
}

void CRibbonBar::SetApplicationButton(const QIcon& icon, const QString& keyTip,
                                      const QString& toolTip)
{
    m_pAppButton->setIcon(icon);
    AttachTip(m_pAppButton, toolTip, QString());
    if (!keyTip.isEmpty()) {
        // "&" plus the key makes an Alt+key mnemonic that opens the menu with key tips shown.
        AddMnemonicShortcut(QStringLiteral("&") + keyTip, [this] { ShowApplicationMenu(true); });
        m_pKeyTips->Add(m_pAppButton, keyTip, nullptr, [this] { ShowApplicationMenu(true); });
    }
}

void CRibbonBar::ShowApplicationMenu(bool keyTips)
{
    // The menu opens at the header's left edge, just under the button. The button's bottom is at 2
    // + 45 - 1 = 46, so the menu starts at y 47.
    m_pAppMenu->Popup(m_pHeader->mapToGlobal(QPoint(0, m_pAppButton->geometry().bottom() + 1)),
                      keyTips);
}

CRibbonCategory* CRibbonBar::AddCategory(const QString& name)
{
    auto* c = new CRibbonCategory(this, name);
    m_categories.append(c);
    m_pPages->addWidget(c);
    // The shortcut acts only while the tab is listed, so a hidden context tab ignores its key.
    AddMnemonicShortcut(name, [this, c] {
        if (VisibleCategories().contains(c)) {
            SetMinimized(false);
            SetActiveCategory(c);
        }
    });
    AddTabKeyTip(c);
    m_pHeader->update();
    return c;
}

CRibbonCategory* CRibbonBar::AddContextCategory(const QString& name, const QString& contextName,
                                                int contextId, const QColor& colour)
{
    auto* c = new CRibbonCategory(this, name, contextId, contextName, colour);
    m_categories.append(c);
    m_pPages->addWidget(c);
    AddMnemonicShortcut(name, [this, c] {
        if (VisibleCategories().contains(c)) {
            SetMinimized(false);
            SetActiveCategory(c);
        }
    });
    AddTabKeyTip(c);
    return c;
}

void CRibbonBar::AddTabKeyTip(CRibbonCategory* category)
{
    const QKeySequence key = QKeySequence::mnemonic(category->name());
    if (key.isEmpty())
        return;
    // QKeySequence::mnemonic gives Alt plus the letter, and key[0].key() drops the modifier, so
    // "&Home" gives "H".
    const QString letter = QKeySequence(key[0].key()).toString();
    // The rectangle is looked up each time it is asked for, because tab positions shift. A tab
    // that is not shown gives an empty rectangle.
    m_pKeyTips->AddTab(category, letter, m_pHeader, [this, category] {
        for (const auto& [r, c] : m_pHeader->tabs()) {
            if (c == category)
                return r;
        }
        return QRect();
    });
}

void CRibbonBar::AddMnemonicShortcut(const QString& text, const std::function<void()>& run)
{
    const QKeySequence key = QKeySequence::mnemonic(text);
    // A text without a mnemonic gets no shortcut.
    if (key.isEmpty())
        return;
    auto* shortcut = new QShortcut(key, this);
    // The shortcut works while the bar's window is active, not only when the bar has focus.
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, run);
}

QToolButton* CRibbonBar::AddTabButton(int id, const QString& text, const QIcon& icon, QMenu* menu,
                                      bool alignMenuRight)
{
    auto* b = new QToolButton(m_pHeader);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    b->setText(text);
    b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setFixedHeight(kTabRow - 2);
    if (menu) {
        // Opened by hand: the arrow sits in the text, and the menu may align its right edge
        // with the button's.
        b->setText(text + QStringLiteral(" \u25BE"));
        connect(b, &QToolButton::clicked, menu, [b, menu, alignMenuRight] {
            // Aligned right, the menu starts to the left of the button by the difference in width:
            // a 60-pixel button with a 200-pixel menu gives x -140.
            const int x = alignMenuRight ? b->width() - menu->sizeHint().width() : 0;
            menu->popup(b->mapToGlobal(QPoint(x, b->height())));
        });
    } else if (id != 0) {
        // An id of 0 stands for no command, so such a button is neither bound nor given a tip.
        BindButton(b, Commands().action(id));
    }
    if (id != 0)
        AttachTip(b, id);
    m_pHeader->addRight(b);
    return b;
}

QToolButton* CRibbonBar::AddQuickAccessButton(int id, const QIcon& icon)
{
    auto* b = new QToolButton(m_pHeader);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(22, 22);
    BindButton(b, Commands().action(id));
    AttachTip(b, id);
    m_pHeader->addQuickAccess(b);
    return b;
}

void CRibbonBar::BindButton(QAbstractButton* button, QAction* action)
{
    // The button takes the action's state at once; the sink keeps it in step afterwards.
    SyncButton(button, action);
    button->setStatusTip(action->statusTip());
    // The action is the receiver, so the connection ends when the action is destroyed.
    connect(button, &QAbstractButton::clicked, action, [this, button, action] {
        // Ribbon buttons take no focus, so a box of the ribbon that was typed into still has it.
        CommitFocusedBox();
        action->trigger();
        // An action without handler or update handler keeps its own state.
        SyncButton(button, action);
    });
    m_pActionSink->Bind(button, action);
}

void CRibbonBar::CommitFocusedBox()
{
    // The box hands its text over first, as leaving it would, so that the command that follows
    // sees what the box shows (a paper width typed, then "纸张规格" clicked or Ctrl+P pressed).
    QWidget* focus = QApplication::focusWidget();
    auto* combo = qobject_cast<QComboBox*>(focus);
    // An editable combo box is handled through its line edit; otherwise only a focused line edit
    // counts.
    QLineEdit* line = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(focus);
    // Only a box whose text is marked modified and which lies inside this bar hands its text over.
    if (line && line->isModified() && isAncestorOf(line))
        emit line->editingFinished();
}

void CRibbonBar::AttachTip(QWidget* widget, int id)
{
    // Only the id is stored. eventFilter reads the action's current tool tip, status tip and
    // shortcut when the tip is due.
    widget->setProperty(kCommandProperty, id);
    widget->installEventFilter(this);
}

void CRibbonBar::AttachTip(QWidget* widget, const QString& title, const QString& description)
{
    widget->setProperty(kTitleProperty, title);
    widget->setProperty(kTextProperty, description);
    widget->setStatusTip(description);
    widget->installEventFilter(this);
}

bool CRibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    // Every event except a tool-tip request passes through unchanged.
    if (event->type() != QEvent::ToolTip)
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    QString title = watched->property(kTitleProperty).toString();
    QString text = watched->property(kTextProperty).toString();
    const QVariant id = watched->property(kCommandProperty);
    // A command id overrides any stored title and description.
    if (id.isValid()) {
        const QAction* action = Commands().action(id.toInt());
        title = action->toolTip();
        text = action->statusTip();
        // The shortcut is appended in the platform's notation, for example " (Ctrl+P)".
        if (!action->shortcut().isEmpty())
            title +=
                QStringLiteral(" (%1)").arg(action->shortcut().toString(QKeySequence::NativeText));
    }
    // With neither a title nor a description, the default handling runs.
    if (title.isEmpty() && text.isEmpty())
        return QWidget::eventFilter(watched, event);
    // Title and description are HTML-escaped; the title is bold and the description goes on a
    // second line.
    QString tip = QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped());
    if (!text.isEmpty())
        tip += QStringLiteral("<br>%1").arg(text.toHtmlEscaped());
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, widget);
    // Returning true consumes the event, so the default tool tip is not shown as well.
    return true;
}

QList<CRibbonCategory*> CRibbonBar::VisibleCategories() const
{
    QList<CRibbonCategory*> result;
    for (CRibbonCategory* c : m_categories) {
        // Ordinary tabs come first, in the order they were added. This order sets the tab
        // positions in CRibbonHeader::tabs.
        if (!c->isContext())
            result.append(c);
    }
    // Context tabs follow the ordinary ones.
    for (CRibbonCategory* c : m_categories) {
        if (c->isContext() && m_visibleContexts.contains(c->contextId()))
            result.append(c);
    }
    return result;
}

CRibbonCategory* CRibbonBar::ActiveCategory() const
{
    // Null when the current page is not a category, as when no category has been added.
    return qobject_cast<CRibbonCategory*>(m_pPages->currentWidget());
}

void CRibbonBar::SetActiveCategory(CRibbonCategory* category)
{
    // A null or foreign category leaves the page unchanged, though the header still repaints.
    if (category && m_categories.contains(category))
        m_pPages->setCurrentWidget(category);
    m_pHeader->update();
}

bool CRibbonBar::IsMinimized() const
{
    return m_bMinimized;
}

void CRibbonBar::SetMinimized(bool minimized)
{
    m_bMinimized = minimized;
    // Hiding the pages leaves only the header. ActiveCategory keeps its page for when the ribbon
    // opens again.
    m_pPages->setVisible(!minimized);
    m_pHeader->update();
}
