#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class CRibbonBar;
class CRibbonCategory;
class QEvent;
class QLabel;
class QWidget;

// Key tips: while Alt is held, and after Alt is tapped, each ribbon element with a key tip
// shows its letter. Pressing a letter then acts: a tab opens and shows the tips of its
// controls, a button or check box is clicked. Esc goes back a level; any other key or a click
// ends the tips. Alt with a letter works as well.
class CRibbonKeyTips : public QObject
{
    Q_OBJECT
public:
    explicit CRibbonKeyTips(CRibbonBar* bar);
    ~CRibbonKeyTips() override;

    // A tip of the tab row (category null) or of a control of a category. `act` runs when its
    // letter is pressed; by default the widget is clicked.
    void Add(QWidget* target, const QString& tip, CRibbonCategory* category,
             std::function<void()> act = {});
    // The tip of a tab drawn by `header` at `area` (empty while the tab is not shown).
    void AddTab(CRibbonCategory* category, const QString& tip, QWidget* header,
                std::function<QRect()> area);

    // The tips shown now (tests, screenshots): the letters of the level shown, empty when none.
    QStringList Shown() const;
    bool IsShown() const { return m_bShown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tip
    {
        QPointer<QWidget> target;
        QString tip;
        CRibbonCategory* category; // the level it belongs to, null for the tab row
        std::function<void()> act;
        std::function<QRect()> area;      // where, in the target; empty: not available now
        CRibbonCategory* opens = nullptr; // a tab, whose controls' tips come next
    };
    QRect Area(const Tip& tip) const;
    void Show(CRibbonCategory* level);
    void Hide();
    // The tip of the level shown whose letter is that key, or null.
    const Tip* Match(int key) const;
    bool IsOurWindow(QObject* watched) const;

    CRibbonBar* m_pBar;
    QList<Tip> m_tips;
    QList<QLabel*> m_labels;
    CRibbonCategory* m_pLevel = nullptr;
    bool m_bShown = false;
    bool m_bAltAlone = false;
    // The last key press, release and shortcut check seen.
    struct Seen
    {
        const QEvent* event = nullptr;
        quint64 timestamp = 0;
        int key = 0;
        QPointer<QWidget> receiver;
    };
    Seen m_seen[3];
};
