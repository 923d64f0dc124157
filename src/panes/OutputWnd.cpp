/*
 * Builds the output pane: three COutputList widgets behind bottom tabs (messages, printed,
 * unprinted), with AddMessage routing a line to one of them by target number. COutputList adds a
 * context menu supplied by a filler function, and a mouse right-click that first selects the
 * nearest line. It also keeps an optional horizontal extent that replaces the scroll range Qt
 * computes. The message list gets its menu from FillMessageMenu here. The two history lists get
 * theirs, and their filling, from the CHistoryLists object the pane creates after them.
 */
#include "panes/OutputWnd.h"

#include "panes/HistoryLists.h"
#include "shell/CommandIds.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kWebSite = QStringLiteral("http://www.quillmere.com");
const QString kSupportQQ = QStringLiteral("800095188");

// The message list's menu: delete the selected line or every line, each action carrying its
// command id and calling the target list's slot.
void FillMessageMenu(COutputList* target, QMenu* menu)
{
    QAction* clear = menu->addAction(QStringLiteral("清除(&D)"));
    clear->setData(Cmd::EditClear);
    QObject::connect(clear, &QAction::triggered, target, &COutputList::OnEditClear);
    QAction* clearAll = menu->addAction(QStringLiteral("清空(&A)"));
    clearAll->setData(Cmd::OutputClearAll);
    QObject::connect(clearAll, &QAction::triggered, target, &COutputList::OnEditClearAll);
}

} // namespace

COutputList::COutputList(QWidget* parent) : QListWidget(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

QMenu* COutputList::CreateContextMenu(QWidget* parent)
{
    // Without a filler there is no menu; contextMenuEvent then shows nothing but still accepts the
    // event.
    if (!m_fnMenuFiller)
        return nullptr;
    // The caller owns the returned menu; contextMenuEvent keeps it in a unique_ptr for the
    // duration of exec.
    auto* menu = new QMenu(parent);
    m_fnMenuFiller(this, menu);
    return menu;
}

void COutputList::AppendLine(const QString& text)
{
    addItem(text);
    // The extent grows only once it has been set; while it is 0 the lines' own widths drive the
    // scroll bar. For example, an extent of 305 and a new 400 px line give 405.
    if (m_nHorizontalExtent > 0)
        SetHorizontalExtent(
            std::max(m_nHorizontalExtent, fontMetrics().horizontalAdvance(text) + 5));
    scrollToBottom();
}

void COutputList::SetHorizontalExtent(int extent)
{
    // Negative values become 0, which switches the override off.
    m_nHorizontalExtent = std::max(0, extent);
    updateGeometries();
}

void COutputList::updateGeometries()
{
    // The base class computes the default range first; the override is applied after it so it is
    // not overwritten. Extent 405 with a 300 px viewport gives range 0 to 105 and page step 300,
    // and a wider viewport gives range 0.
    QListWidget::updateGeometries();
    if (m_nHorizontalExtent > 0) {
        QScrollBar* bar = horizontalScrollBar();
        bar->setRange(0, std::max(0, m_nHorizontalExtent - viewport()->width()));
        bar->setPageStep(viewport()->width());
    }
}

void COutputList::OnEditClear()
{
    const int row = currentRow();
    // The row must be selected, not merely current, the same rule CHistoryLists::SelectedLine
    // applies.
    if (row >= 0 && currentItem() && currentItem()->isSelected())
        delete takeItem(row);
}

void COutputList::OnEditClearAll()
{
    clear();
}

void COutputList::contextMenuEvent(QContextMenuEvent* event)
{
    // Only a mouse-triggered menu moves the selection; a keyboard menu acts on the existing one.
    // An empty list shows the menu without selecting anything.
    if (event->reason() == QContextMenuEvent::Mouse && count() > 0) {
        // The line nearest to the click: below the last line that is the last one.
        QModelIndex index = indexAt(event->pos());
        if (!index.isValid()) {
            const QRect last = visualItemRect(item(count() - 1));
            index = model()->index(event->pos().y() > last.bottom() ? count() - 1 : 0, 0);
        }
        // In single-selection mode, making the row current also selects it, so the menu commands
        // see it as the selected line.
        setCurrentIndex(index);
    }
    std::unique_ptr<QMenu> menu(CreateContextMenu(this));
    if (menu)
        menu->exec(event->globalPos());
    // Accepted so the event does not also reach the parent pane.
    event->accept();
}

COutputWnd::COutputWnd(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setTabPosition(QTabWidget::South);
    m_pTabs->setDocumentMode(true);
    layout->addWidget(m_pTabs);

    m_pMessages = new COutputList(m_pTabs);
    m_pMessages->setObjectName(QStringLiteral("MessageList"));
    m_pMessages->SetMenuFiller(FillMessageMenu);
    m_pPrinted = new COutputList(m_pTabs);
    m_pPrinted->setObjectName(QStringLiteral("PrintedList"));
    m_pUnprinted = new COutputList(m_pTabs);
    m_pUnprinted->setObjectName(QStringLiteral("UnprintedList"));
    m_pTabs->addTab(m_pMessages, QStringLiteral("消息窗"));
    m_pTabs->addTab(m_pPrinted, QStringLiteral("已打印"));
    m_pTabs->addTab(m_pUnprinted, QStringLiteral("未打印"));

    // Created after the lists because its constructor installs menu fillers and double-click
    // connections on the printed and unprinted lists.
    m_pHistory = new CHistoryLists(this);

    // Added with addItem, so these lines carry no time stamp and leave the horizontal extent
    // unset.
    m_pMessages->addItem(QStringLiteral("欢迎使用Quillmere快递单打印程序"));
    m_pMessages->addItem(QStringLiteral("如遇到问题或有建议请反馈给我们,让我们做的更好!"));
    m_pMessages->addItem(QStringLiteral("更多详细信息请访问 ") + kWebSite);
    m_pMessages->addItem(QStringLiteral("技术与投诉QQ:") + kSupportQQ);
}

void COutputWnd::AddMessage(const QString& text, int target)
{
    switch (target) {
    case 1:
        // At 09:05:03 the text "x" is shown as "09:05:03 x"; a message also switches to the first
        // tab, while history appends leave the tab unchanged.
        m_pMessages->AppendLine(QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + text);
        m_pTabs->setCurrentIndex(0);
        break;
    case 2:
        m_pPrinted->AppendLine(text);
        break;
    case 3:
        m_pUnprinted->AppendLine(text);
        break;
    default:
        break;
    }
}

void COutputWnd::FillPrintedList()
{
    m_pHistory->FillPrintedList();
}

void COutputWnd::FillUnprintedList()
{
    m_pHistory->FillUnprintedList();
}
