#pragma once

#include <QListWidget>
#include <QWidget>
#include <functional>

class CHistoryLists;
class QMenu;
class QTabWidget;

// One list of the output pane. Lines keep the order in which they were added. A right-click
// selects the line nearest to the click and opens the list's own menu.
class COutputList : public QListWidget
{
    Q_OBJECT
public:
    explicit COutputList(QWidget* parent = nullptr);

    // Fills the context menu of this list; the list is the target of its commands.
    using MenuFiller = std::function<void(COutputList* target, QMenu* menu)>;
    void SetMenuFiller(MenuFiller filler) { m_fnMenuFiller = std::move(filler); }
    // The context menu as it would open now (null when the list has none).
    QMenu* CreateContextMenu(QWidget* parent);

    // Appends a line and scrolls it into sight; a set horizontal extent grows to take it.
    void AppendLine(const QString& text);

    // The width in pixels that the horizontal scroll bar covers (0: the lines' own widths).
    void SetHorizontalExtent(int extent);
    int HorizontalExtent() const { return m_nHorizontalExtent; }

    // 57632: delete the selected line; 149: delete every line.
    void OnEditClear();
    void OnEditClearAll();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void updateGeometries() override;

private:
    MenuFiller m_fnMenuFiller;
    int m_nHorizontalExtent = 0;
};

// The output pane: the message list and the two history lists behind tabs at the bottom.
class COutputWnd : public QWidget
{
    Q_OBJECT
public:
    explicit COutputWnd(QWidget* parent = nullptr);

    // target 1: a time-stamped line in the message list; 2 and 3: a line appended to the
    // printed or the unprinted history list. Any other target does nothing.
    void AddMessage(const QString& text, int target);

    COutputList* messageList() const { return m_pMessages; }
    COutputList* printedList() const { return m_pPrinted; }
    COutputList* unprintedList() const { return m_pUnprinted; }
    QTabWidget* tabs() const { return m_pTabs; }

    // The printed and unprinted lists' filling and commands.
    CHistoryLists* history() const { return m_pHistory; }
    void FillPrintedList();
    void FillUnprintedList();

private:
    QTabWidget* m_pTabs = nullptr;
    COutputList* m_pMessages = nullptr;
    COutputList* m_pPrinted = nullptr;
    COutputList* m_pUnprinted = nullptr;
    CHistoryLists* m_pHistory = nullptr;
};
