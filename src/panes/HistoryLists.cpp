/*
 * Connects the output pane's printed and unprinted lists to the print log: it fills them from the
 * log's history lines and builds each list's context menu and double-click action. Every command
 * takes the selected line and gets its key with PrintLog::KeyOfLine. It then looks up that key's
 * record and either calls a host callback or rewrites one record attribute ("Print" or "View").
 * Every command returns early while the host has no program folder, so nothing happens until
 * SetHost has supplied one. Failures are reported as time-stamped lines in the message list
 * through AddMessage target 1.
 */
#include "panes/HistoryLists.h"

#include "history/PrintLog.h"
#include "panes/OutputWnd.h"
#include "shell/CommandIds.h"
#include "shell/PromptService.h"

#include <QMenu>

namespace {

// Target numbers for COutputWnd::AddMessage: 2 appends to the printed list, 3 to the unprinted
// one.
constexpr int kPrintedTarget = 2;
constexpr int kUnprintedTarget = 3;

} // namespace

CHistoryLists::CHistoryLists(COutputWnd* pane) : QObject(pane), m_pPane(pane)
{
    // Both history lists share this object's menu and double-click handling; the message list's
    // filler is set by COutputWnd itself.
    for (COutputList* list : {pane->printedList(), pane->unprintedList()}) {
        // The filler runs each time a menu opens, so every action is bound to the list that was
        // right-clicked.
        list->SetMenuFiller([this](COutputList* target, QMenu* menu) { FillMenu(target, menu); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { OnOpen(list); });
    }
}

void CHistoryLists::FillMenu(COutputList* target, QMenu* menu)
{
    menu->setTitle(QStringLiteral("弹出项"));
    // Each action carries its command id as data and runs its handler only when triggered from
    // this menu.
    auto add = [&](int id, const char* text, auto handler) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setData(id);
        connect(action, &QAction::triggered, this, handler);
    };
    add(Cmd::HistoryOpen, "打开(&O)", [this, target] { OnOpen(target); });
    add(Cmd::HistoryPrint, "打印(&P)", [this, target] { OnPrint(target); });
    add(Cmd::HistoryDelete, "删除(&D)", [this, target] { OnDelete(target); });
    add(Cmd::HistoryClearAll, "清空(&A)", [this] { OnClearAll(); });
    menu->addSeparator();
    add(Cmd::HistoryMarkUnprinted, "标为未打印(&N)", [this, target] { OnMark(target, false); });
    add(Cmd::HistoryMarkPrinted, "标为已打印(&Y)", [this, target] { OnMark(target, true); });
}

void CHistoryLists::FillPrintedList()
{
    Fill(m_pPane->printedList(), true);
}

void CHistoryLists::FillUnprintedList()
{
    Fill(m_pPane->unprintedList(), false);
}

void CHistoryLists::Fill(COutputList* list, bool printed)
{
    // Without a program folder the list keeps its old lines instead of being emptied.
    if (m_host.strProgramFolder.isEmpty())
        return;
    list->clear();
    const QStringList lines =
        PrintLog::HistoryLines(m_host.strProgramFolder, printed ? PrintLog::HistoryList::Printed
                                                                : PrintLog::HistoryList::Unprinted);
    list->addItems(lines);
    list->scrollToBottom();
    // Wide enough to scroll the longest line fully into sight.
    int widest = 0;
    const QFontMetrics metrics = list->fontMetrics();
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Five pixels beyond the widest line, the same margin AppendLine adds; for example, a widest
    // line of 300 px gives an extent of 305.
    list->SetHorizontalExtent(widest + 5);
}

QString CHistoryLists::SelectedLine(COutputList* list)
{
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    // A current item counts only while it is also selected, so a deselected current row yields an
    // empty line and every command then does nothing.
    return item && item->isSelected() ? item->text() : QString();
}

void CHistoryLists::Message(const QString& text)
{
    m_pPane->AddMessage(text, 1);
}

std::optional<PrintLogRecord> CHistoryLists::RecordOf(const QString& key)
{
    // A missing record is reported with its key, so each caller can simply return.
    auto record = PrintLog::FindRecord(m_host.strProgramFolder, key);
    if (!record)
        Message(QStringLiteral("单据记录中找不到标识为\"%1\"的单据,列表未改变.").arg(key));
    return record;
}

void CHistoryLists::OnOpen(COutputList* target)
{
    const QString line = SelectedLine(target);
    // No selection, no folder or no open callback returns silently; only a missing record is
    // reported.
    if (line.isEmpty() || m_host.strProgramFolder.isEmpty() || !m_host.openDocument)
        return;
    if (const auto record = RecordOf(PrintLog::KeyOfLine(line)))
        m_host.openDocument(record->strFileName);
}

void CHistoryLists::OnPrint(COutputList* target)
{
    const QString line = SelectedLine(target);
    if (line.isEmpty() || m_host.strProgramFolder.isEmpty() || !m_host.printWaybill)
        return;
    const QString key = PrintLog::KeyOfLine(line);
    const auto record = RecordOf(key);
    if (!record)
        return;
    // Only a job the printer accepted moves the line and marks the record.
    QListWidgetItem* item = target->currentItem();
    const QString error = m_host.printWaybill(record->strFileName);
    if (!error.isEmpty()) {
        Message(QStringLiteral("打印标识为\"%1\"的单据时出错,此单据未打印: %2").arg(key, error));
        return;
    }
    // row() gives -1 when the item is no longer in the list; the line is then still appended to
    // the printed list.
    if (const int row = target->row(item); row >= 0)
        delete target->takeItem(row);
    // The line is moved before the log is written, so if the write fails the line already shows as
    // printed and only the message says otherwise.
    m_pPane->AddMessage(line, kPrintedTarget);
    if (!PrintLog::UpdateRecord(m_host.strProgramFolder, key, QStringLiteral("Print"),
                                QStringLiteral("1")))
        Message(QStringLiteral("单据记录文件无法写入,标识为\"%1\"的单据未能标为已打印.").arg(key));
}

void CHistoryLists::OnDelete(COutputList* target)
{
    // Deleting only sets the record's View attribute to 0, and the line leaves the list only after
    // that write succeeded.
    if (UpdateSelected(target, QStringLiteral("View"), QStringLiteral("0")))
        target->OnEditClear();
}

void CHistoryLists::OnMark(COutputList* target, bool printed)
{
    // Read before OnEditClear removes the selected item, since afterwards there is no selected
    // line left to move.
    const QString line = SelectedLine(target);
    if (!UpdateSelected(target, QStringLiteral("Print"),
                        printed ? QStringLiteral("1") : QStringLiteral("0")))
        return;
    target->OnEditClear();
    // The line is re-appended at the end of the printed or unprinted list; marking a line with the
    // state of the list it is already in moves it to the bottom of that same list.
    m_pPane->AddMessage(line, printed ? kPrintedTarget : kUnprintedTarget);
}

bool CHistoryLists::UpdateSelected(COutputList* target, const QString& attribute,
                                   const QString& value)
{
    // Empty selection or folder return false without a message; a missing record and a failed
    // write are both reported before returning false.
    const QString line = SelectedLine(target);
    if (line.isEmpty() || m_host.strProgramFolder.isEmpty())
        return false;
    const QString key = PrintLog::KeyOfLine(line);
    if (!RecordOf(key))
        return false;
    if (!PrintLog::UpdateRecord(m_host.strProgramFolder, key, attribute, value)) {
        Message(QStringLiteral("单据记录文件无法写入,标识为\"%1\"的单据未改变.").arg(key));
        return false;
    }
    return true;
}

void CHistoryLists::OnClearAll()
{
    if (m_host.strProgramFolder.isEmpty())
        return;
    // The log is reset only when the operator confirms.
    if (!CPromptService::ask(m_pPane,
                             QStringLiteral("单据记录文件将被重置,数据无法恢复.\n是否确认执行?"),
                             false, CPromptService::Icon::Exclamation))
        return;
    // The new log replaces the old one in one step: the old one stays if it cannot be written.
    if (!PrintLog::ClearAll(m_host.strProgramFolder))
        Message(QStringLiteral("单据记录文件无法写入,没有被重置."));
    // Both lists are refilled even when the reset failed, so they show whatever log is on disk.
    FillPrintedList();
    FillUnprintedList();
}
