/*
 * Shows letter labels over ribbon controls and runs the matching control when its letter is typed,
 * working as an application-wide event filter limited to the bar's window. Add registers control
 * tips that belong to a category level, and AddTab registers top-level tips that open a category.
 * Show(level) creates labels for the visible, enabled targets of that level, and Match looks up a
 * typed letter at that same level. Alt toggles the top level, a tab letter moves on to that
 * category's tips, Escape goes back up, and a click, deactivation or unmatched key hides them.
 */
#include "shell/ribbon/RibbonKeyTips.h"

#include "shell/ribbon/RibbonBar.h"
#include "shell/ribbon/RibbonCategory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

CRibbonKeyTips::CRibbonKeyTips(CRibbonBar* bar) : QObject(bar), m_pBar(bar)
{
    // Filtering the whole application lets the tips see keys before the focused widget handles
    // them.
    qApp->installEventFilter(this);
}

CRibbonKeyTips::~CRibbonKeyTips()
{
    qApp->removeEventFilter(this);
    // The labels are children of the window, so they are deleted explicitly here.
    qDeleteAll(m_labels);
}

void CRibbonKeyTips::Add(QWidget* target, const QString& tip, CRibbonCategory* category,
                         std::function<void()> act)
{
    if (!act) {
        // The QPointer makes the press do nothing once the target is deleted; a target that isn't
        // a button is not clicked.
        act = [target = QPointer<QWidget>(target)] {
            if (auto* button = qobject_cast<QAbstractButton*>(target.data()))
                button->click();
        };
    }
    // Stored in upper case so it compares equal to the single letter Match builds from the key.
    m_tips.append({target, tip.toUpper(), category, std::move(act), {}, nullptr});
}

void CRibbonKeyTips::AddTab(CRibbonCategory* category, const QString& tip, QWidget* header,
                            std::function<QRect()> area)
{
    auto act = [bar = m_pBar, category] {
        bar->SetMinimized(false);
        bar->SetActiveCategory(category);
    };
    // Tab tips have no category, so they belong to the top level; the last field records the
    // category they open.
    m_tips.append({header, tip.toUpper(), nullptr, act, std::move(area), category});
}

QRect CRibbonKeyTips::Area(const Tip& t) const
{
    if (!t.target || !t.target->isVisible() || !t.target->isEnabled())
        return {};
    // An empty area means the tip is skipped by both Show and Match; AddTab's area function
    // narrows the tip to the tab header.
    return t.area ? t.area() : t.target->rect();
}

QStringList CRibbonKeyTips::Shown() const
{
    QStringList shown;
    for (const QLabel* label : m_labels)
        shown << label->text();
    return shown;
}

void CRibbonKeyTips::Show(CRibbonCategory* level)
{
    Hide();
    QWidget* window = m_pBar->window();
    for (const Tip& t : std::as_const(m_tips)) {
        const QRect area = Area(t);
        if (t.category != level || area.isEmpty())
            continue;
        auto* label = new QLabel(t.tip, window);
        label->setObjectName(QStringLiteral("KeyTip"));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("QLabel { background: #FFFBE0; color: #202020; "
                                            "border: 1px solid #8A8060; border-radius: 2px; "
                                            "padding: 0px 3px; font-size: 9pt; }"));
        label->adjustSize();
        // Centred on the lower edge of a tab or a large element; over the left end of a small
        // one (its check box or icon), so its text stays readable.
        const QRect r = area.translated(t.target->mapTo(window, QPoint(0, 0)));
        QPoint at(r.center().x() - label->width() / 2, r.bottom() - label->height() / 2);
        // For a control under 30 pixels high inside a category, the label instead sits at its left
        // end and reaches 3 pixels below the control's bottom edge.
        if (t.category && r.height() < 30)
            at = QPoint(r.left() + 1, r.bottom() - label->height() + 3);
        // Keeps the label inside the window horizontally; a label wider than the window starts at
        // x = 0.
        at.setX(std::clamp(at.x(), 0, std::max(0, window->width() - label->width())));
        label->move(at);
        label->show();
        label->raise();
        m_labels.append(label);
    }
    m_pLevel = level;
    m_bShown = true;
}

void CRibbonKeyTips::Hide()
{
    qDeleteAll(m_labels);
    m_labels.clear();
    m_bShown = false;
    m_pLevel = nullptr;
}

const CRibbonKeyTips::Tip* CRibbonKeyTips::Match(int key) const
{
    if (key < Qt::Key_A || key > Qt::Key_Z)
        return nullptr;
    // Only Key_A to Key_Z match, each as one upper-case letter, so a tip longer than one character
    // never matches.
    const QString letter(QChar(u'A' + (key - Qt::Key_A)));
    for (const Tip& t : m_tips) {
        if (t.category == m_pLevel && t.tip == letter && !Area(t).isEmpty())
            return &t;
    }
    return nullptr;
}

bool CRibbonKeyTips::IsOurWindow(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == m_pBar->window() && m_pBar->isVisible();
}

bool CRibbonKeyTips::eventFilter(QObject* watched, QEvent* event)
{
    // A key event goes on to the parents of a widget that ignores it: it is handled once.
    const int kind = event->type() == QEvent::KeyPress           ? 0
                     : event->type() == QEvent::KeyRelease       ? 1
                     : event->type() == QEvent::ShortcutOverride ? 2
                                                                 : -1;
    if (kind >= 0) {
        const auto* key = static_cast<QKeyEvent*>(event);
        Seen& seen = m_seen[kind];
        auto* widget = qobject_cast<QWidget*>(watched);
        // The same event object, timestamp and key arriving at an ancestor of the last receiver
        // means the event bubbled up unhandled. Skipping it keeps one Alt press from toggling the
        // tips twice.
        const bool passedUp = seen.event == key && seen.timestamp == key->timestamp() &&
                              seen.key == key->key() && seen.receiver && widget &&
                              widget != seen.receiver && widget->isAncestorOf(seen.receiver);
        seen = {key, key->timestamp(), key->key(), widget};
        if (passedUp)
            return false;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A letter the tips take is not a shortcut (Alt+O opens the tab here, with its tips).
        if (m_bShown && IsOurWindow(watched) && Match(static_cast<QKeyEvent*>(event)->key())) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        if (!IsOurWindow(watched))
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Alt) {
            if (!key->isAutoRepeat()) {
                m_bAltAlone = true;
                if (m_bShown)
                    Hide();
                else
                    Show(nullptr);
            }
            // Not consumed, so Alt still reaches the widgets.
            return false;
        }
        m_bAltAlone = false;
        if (!m_bShown)
            break;
        if (key->key() == Qt::Key_Escape) {
            if (m_pLevel)
                Show(nullptr);
            else
                Hide();
            return true;
        }
        if (const Tip* tip = Match(key->key())) {
            // Copied before acting, because tip points into m_tips and the action runs code
            // outside this class.
            const auto act = tip->act;
            CRibbonCategory* category = tip->opens;
            Hide();
            act();
            // A tab goes on to the tips of its own controls.
            if (category)
                Show(category);
            return true;
        }
        // Any other key closes the tips and goes on to the widgets.
        Hide();
        break;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt tapped alone leaves the tips up for a letter; Alt used with another key ends them.
        if (m_bShown && key->key() == Qt::Key_Alt && !key->isAutoRepeat() && !m_bAltAlone &&
            IsOurWindow(watched) && !m_pLevel)
            Hide();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
        if (m_bShown && IsOurWindow(watched))
            Hide();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
