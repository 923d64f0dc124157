// The history lists and batch printing in the window, driven by command identifiers. A stand-in
// for the direct-print command (57608) plays the printer: it accepts the job (the document's
// printed flag, as the view sets it) or refuses it.

#include "WorkflowFixture.h"
#include "document/WaybillFile.h"
#include "history/PrintLog.h"
#include "shell/ribbon/RibbonBar.h"
#include "shell/ribbon/RibbonCategory.h"
#include "templates/TemplateCatalog.h"

#include <QComboBox>
#include <QDate>
#include <QMenu>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTest>

namespace {

const QString kName = QStringLiteral("收件人姓名");

// Collects each item's text in row order, so an empty list gives an empty list; the tests compare
// these lists whole, which checks the order of the lines as well as their content.
QStringList Lines(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// Every direct-print job goes through this fixture's handler. Each test can make the printer
// refuse jobs through accept, or hook each job through onJob. The lists are filled only by running
// the history command.
class HistoryTest : public WorkflowTest
{
protected:
    void SetUp() override
    {
        WorkflowTest::SetUp();
        // The handler records the current document's path before it looks at accept, so jobs
        // counts refused jobs too: the refusal case in PrintMovesTheLine expects 3 after two
        // accepted jobs and one refused. Setting m_bPrinted to 1 is the only sign of acceptance;
        // with accept false the flag is left as the opened document had it.
        Commands().setHandler(Cmd::FilePrintDirect, &printer, [this] {
            jobs << doc()->GetPathName();
            if (accept)
                doc()->m_bPrinted = 1;
            if (onJob)
                onJob(int(jobs.size()));
        });
    }

    COutputList* printedList() const { return frame->outputWnd()->printedList(); }
    COutputList* unprintedList() const { return frame->outputWnd()->unprintedList(); }

    // A waybill of the popular sample template with its record: key, date of the first save,
    // template name and printed flag as the log holds them.
    QString AddWaybill(const QString& key, const QString& time, const QString& print = "0",
                       const QString& templateName = kShunda)
    {
        // The key is the file's base name, which is what PrintLog::KeyOfPath gives back for
        // JobKeys and for checking the current document.
        const QString path = folder.file("UsersData/" + key + ".wbx");
        WaybillData data;
        data.strImport = QStringLiteral("SampleShunda.png");
        data.strTemplateName = templateName;
        // The only value is the recipient name, made from the key so that a test can read it back
        // through Value(kName) after opening.
        data.arrValues = {QStringLiteral("收件人") + key};
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void, and this one returns the path.
        EXPECT_TRUE(WaybillFile::WriteFile(path, data));
        PrintLogRecord r;
        r.strTime = time;
        r.strTemplateName = templateName;
        r.strName = data.arrValues[0];
        r.strFileName = path;
        // A view flag of "1" keeps the record in the lists; HistoryDelete sets it to "0" and
        // leaves the record in the log.
        r.strView = "1";
        r.strPrint = print;
        r.strKey = key;
        // Each test uses keys of its own, so every record is expected to be Added.
        EXPECT_EQ(PrintLog::RecordSave(folder.path(), r), PrintLog::SaveRecordResult::Added);
        return path;
    }
    QString PrintFlag(const QString& key) const
    {
        // A missing record yields "(none)", so a vanished record fails the comparison instead of
        // dereferencing an empty result.
        const auto record = PrintLog::FindRecord(folder.path(), key);
        return record ? record->strPrint : QStringLiteral("(none)");
    }
    QString ViewFlag(const QString& key) const
    {
        const auto record = PrintLog::FindRecord(folder.path(), key);
        return record ? record->strView : QStringLiteral("(none)");
    }
    static QString KeyOf(const QString& line) { return PrintLog::KeyOfLine(line); }
    static QStringList Keys(const QListWidget* list)
    {
        QStringList keys;
        for (const QString& line : Lines(list))
            keys << KeyOf(line);
        return keys;
    }

    // Runs a command of the history lists' menu on the line with the key, as the operator does
    // with a right-click on it.
    void RunOnLine(COutputList* list, const QString& key, int command)
    {
        // indexOf gives -1 for a key that no line carries, and the assertion stops the helper
        // there.
        const int row = int(Keys(list).indexOf(key));
        ASSERT_GE(row, 0) << key.toStdString();
        // The menu's commands act on the current row, so the row is set before the menu is built;
        // with row -1 the commands do nothing, as MarkAndDelete checks.
        list->setCurrentRow(row);
        // The unique_ptr deletes the menu when the helper returns, whether or not a command
        // matched.
        std::unique_ptr<QMenu> menu(list->CreateContextMenu(nullptr));
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            // Actions carry their command identifier in data(); trigger() runs the handler before
            // this helper returns, so callers can check the result right after.
            if (a->data().toInt() == command) {
                a->trigger();
                return;
            }
        }
        // FAIL and the ASSERTs above return only from this helper; the calling test goes on past
        // it.
        FAIL() << "no menu command " << command;
    }

    bool BatchTabShown() const
    {
        const CRibbonCategory* active = frame->ribbon()->ActiveCategory();
        // Visible alone is not enough here: the batch context category must also be the active
        // one, as it is after the history command.
        return frame->ribbon()->IsContextCategoryVisible(1) && active && active->contextId() == 1;
    }
    // The type defaults to the unprinted waybills, the batch's usual source.
    void SetFilter(const QString& start, const QString& end, const QString& templateName,
                   const QString& type = QStringLiteral("未打印单据"))
    {
        ASSERT_TRUE(frame->SetRibbonText(Cmd::BatchStartDate, start));
        ASSERT_TRUE(frame->SetRibbonText(Cmd::BatchEndDate, end));
        ASSERT_TRUE(frame->SetRibbonText(Cmd::BatchTemplate, templateName));
        ASSERT_TRUE(frame->SetRibbonText(Cmd::BatchType, type));
    }
    QStringList JobKeys() const
    {
        QStringList keys;
        // Keys follow job order, so comparisons check the order in which the batch printed.
        for (const QString& path : jobs)
            keys << PrintLog::KeyOfPath(path);
        return keys;
    }

    // Context object for the direct-print handler; it lives exactly as long as the fixture.
    QObject printer;
    bool accept = true;
    QStringList jobs;
    // Empty unless a test sets it; the handler calls it only when it is set.
    std::function<void(int)> onJob;
};

TEST_F(HistoryTest, HistoryFillsBothListsAfterTwoSavesAndOpensTheBatchTab)
{
    // Printed, then saved: its record says printed. The second is saved without printing.
    OpenTemplate(kShunda);
    Type(kName, QStringLiteral("张三"));
    ASSERT_TRUE(Commands().execute(Cmd::FilePrintDirect));
    ASSERT_TRUE(Commands().execute(Cmd::FileSave));
    // The key taken from the saved path is what ends the line after "标识:".
    const QString first = PrintLog::KeyOfPath(doc()->GetPathName());
    // A new document makes the second save write a new file and a new record instead of
    // overwriting the first.
    doc()->OnNewDocument();
    OpenTemplate(kYunjie);
    Type(kName, QStringLiteral("李四"));
    ASSERT_TRUE(Commands().execute(Cmd::FileSave));
    const QString second = PrintLog::KeyOfPath(doc()->GetPathName());

    // The lists stay empty until the history command fills them.
    EXPECT_EQ(printedList()->count(), 0);
    EXPECT_FALSE(frame->ribbon()->IsContextCategoryVisible(1));
    ASSERT_TRUE(Commands().execute(Cmd::History));
    ASSERT_EQ(Lines(printedList()).size(), 1);
    // Address and phone were never typed, so their labels stand empty; the date is the day of the
    // save.
    EXPECT_EQ(Lines(printedList())[0], QDate::currentDate().toString("yyyy-MM-dd") + " 模板:" +
                                           kShunda + " 姓名:张三 地址: 电话: 标识:" + first);
    EXPECT_EQ(Keys(unprintedList()), QStringList{second});

    // The batch tab is active, its template list holds "所有模板" and the catalog's visible
    // templates, the first selected.
    EXPECT_TRUE(BatchTabShown());
    auto* templates = qobject_cast<QComboBox*>(frame->ribbon()->FindByID(Cmd::BatchTemplate));
    ASSERT_NE(templates, nullptr);
    QStringList items;
    for (int i = 0; i < templates->count(); ++i)
        items << templates->itemText(i);
    // "所有模板" comes first, then the catalog's visible templates in the catalog's order.
    EXPECT_EQ(items, QStringList{"所有模板"} + TemplateCatalog::ListVisible(folder.path()));
    EXPECT_FALSE(items.contains(QStringLiteral("示例海鸥速递"))); // hidden in the catalog
    EXPECT_EQ(templates->currentText(), QStringLiteral("所有模板"));

    // The longest line can be scrolled fully into sight, and no further.
    const int widest = printedList()->fontMetrics().horizontalAdvance(Lines(printedList())[0]);
    EXPECT_EQ(printedList()->HorizontalExtent(), widest + 5);

    // Again, with the tab active: the ribbon is left as it is, the template list is refilled
    // and the typed dates stay.
    ASSERT_TRUE(frame->SetRibbonText(Cmd::BatchStartDate, "2001-01-01"));
    // The edited text "x" must give way to the first item when the list is refilled.
    templates->setEditText("x");
    ASSERT_TRUE(Commands().execute(Cmd::History));
    EXPECT_TRUE(BatchTabShown());
    QString start;
    ASSERT_TRUE(frame->GetRibbonText(Cmd::BatchStartDate, &start));
    EXPECT_EQ(start, "2001-01-01");
    EXPECT_EQ(templates->currentText(), QStringLiteral("所有模板"));

    // Close hides the tab; the refresh key still refills the lists.
    ASSERT_TRUE(Commands().execute(Cmd::BatchCancel));
    EXPECT_FALSE(frame->ribbon()->IsContextCategoryVisible(1));
    // Changing the log directly leaves the lists as they are until the refresh command reads the
    // log again; both keys then appear in the printed list in log order.
    ASSERT_TRUE(PrintLog::UpdateRecord(folder.path(), second, "Print", "1"));
    ASSERT_TRUE(Commands().execute(Cmd::BatchRefresh));
    EXPECT_EQ(Keys(printedList()), (QStringList{first, second}));
    EXPECT_EQ(unprintedList()->count(), 0);
}

TEST_F(HistoryTest, PrintMovesTheLineOnlyWhenThePrinterTookTheJob)
{
    const QString a = AddWaybill("20240301080000", "2024-03-01");
    AddWaybill("20240301090000", "2024-03-01");
    // Already printed, so the printed list starts with this line and the moved one is appended
    // after it.
    AddWaybill("20240301100000", "2024-03-01", "1");
    ASSERT_TRUE(Commands().execute(Cmd::History));

    // Opened through the open-document operation, then printed directly.
    RunOnLine(unprintedList(), "20240301080000", Cmd::HistoryPrint);
    // One job, on the file of the chosen line, which also becomes the current document.
    EXPECT_EQ(jobs, QStringList{a});
    EXPECT_EQ(doc()->GetPathName(), a);
    EXPECT_EQ(Keys(unprintedList()), QStringList{"20240301090000"});
    EXPECT_EQ(Keys(printedList()), (QStringList{"20240301100000", "20240301080000"}));
    EXPECT_EQ(PrintFlag("20240301080000"), "1");

    // A line printed from the printed list moves to its end.
    RunOnLine(printedList(), "20240301100000", Cmd::HistoryPrint);
    // Printing a printed line takes it out and appends it again, so it ends up last.
    EXPECT_EQ(Keys(printedList()), (QStringList{"20240301080000", "20240301100000"}));

    // Refused by the printer: the line stays, the record stays unprinted, the operator is told.
    accept = false;
    RunOnLine(unprintedList(), "20240301090000", Cmd::HistoryPrint);
    // The refused job still counts: two accepted jobs plus this one.
    EXPECT_EQ(jobs.size(), 3);
    EXPECT_EQ(Keys(unprintedList()), QStringList{"20240301090000"});
    EXPECT_EQ(PrintFlag("20240301090000"), "0");
    EXPECT_TRUE(
        Messages().last().contains(QStringLiteral("打印标识为\"20240301090000\"的单据时出错")))
        << Messages().last().toStdString();

    // A waybill file that cannot be read is not opened or printed, and says so.
    accept = true;
    // The file is overwritten with bytes that are not a waybill; the records are cleared so the
    // check below sees only prompts from this run.
    testing_support::WriteAll(folder.file("UsersData/20240301090000.wbx"), "damaged");
    CPromptService::clearRecords();
    RunOnLine(unprintedList(), "20240301090000", Cmd::HistoryPrint);
    // Still 3: no job was sent for the unreadable file, and no question was asked, only a message.
    EXPECT_EQ(jobs.size(), 3);
    EXPECT_TRUE(CPromptService::records().isEmpty());
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("不是快递单据或已损坏")));
    EXPECT_EQ(PrintFlag("20240301090000"), "0");
}

TEST_F(HistoryTest, DoubleClickOpensTheWaybillAndTheLineStays)
{
    AddWaybill("20240302080000", "2024-03-02");
    const QString b = AddWaybill("20240302090000", "2024-03-02");
    ASSERT_TRUE(Commands().execute(Cmd::History));
    // Real mouse events need a shown and exposed window so that the item rects map onto the
    // viewport.
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    frame->outputWnd()->tabs()->setCurrentIndex(2);

    const QRect rect = unprintedList()->visualItemRect(unprintedList()->item(1));
    // A click selects the line first; the double-click at the same point then opens it.
    QTest::mouseClick(unprintedList()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(unprintedList()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(doc()->GetPathName(), b);
    EXPECT_EQ(doc()->m_strTemplateName, kShunda);
    EXPECT_EQ(Value(kName), QStringLiteral("收件人20240302090000"));
    EXPECT_EQ(frame->m_bTemplateOpen, 1);
    // Opening does not print, and the line stays in the unprinted list.
    EXPECT_TRUE(jobs.isEmpty());
    EXPECT_EQ(unprintedList()->count(), 2);
}

TEST_F(HistoryTest, MarkAndDeleteChangeTheRecordAndMoveTheLine)
{
    AddWaybill("20240303080000", "2024-03-03");
    AddWaybill("20240303090000", "2024-03-03");
    AddWaybill("20240303100000", "2024-03-03", "1");
    ASSERT_TRUE(Commands().execute(Cmd::History));

    RunOnLine(unprintedList(), "20240303080000", Cmd::HistoryMarkPrinted);
    // Marking printed takes the line out of the unprinted list and appends it to the printed one.
    EXPECT_EQ(Keys(printedList()), (QStringList{"20240303100000", "20240303080000"}));
    EXPECT_EQ(PrintFlag("20240303080000"), "1");
    RunOnLine(printedList(), "20240303100000", Cmd::HistoryMarkUnprinted);
    EXPECT_EQ(Keys(unprintedList()), (QStringList{"20240303090000", "20240303100000"}));
    EXPECT_EQ(PrintFlag("20240303100000"), "0");
    // Marked again where it already is: it moves to the end of that list.
    RunOnLine(unprintedList(), "20240303090000", Cmd::HistoryMarkUnprinted);
    EXPECT_EQ(Keys(unprintedList()), (QStringList{"20240303100000", "20240303090000"}));

    // Delete clears the view flag and takes the line out, but the waybill file stays on disk.
    RunOnLine(unprintedList(), "20240303090000", Cmd::HistoryDelete);
    EXPECT_EQ(Keys(unprintedList()), QStringList{"20240303100000"});
    EXPECT_EQ(ViewFlag("20240303090000"), "0");
    EXPECT_TRUE(QFileInfo::exists(folder.file("UsersData/20240303090000.wbx")));

    // Nothing selected: nothing happens.
    const QByteArray log = testing_support::ReadAll(folder.file("UsersLog/PrintLog.xml"));
    unprintedList()->setCurrentRow(-1);
    std::unique_ptr<QMenu> menu(unprintedList()->CreateContextMenu(nullptr));
    // Clear-all is left out because it asks first and resets the log; every other command runs
    // with no row.
    for (QAction* a : menu->actions())
        if (a->data().toInt() != Cmd::HistoryClearAll)
            a->trigger();
    EXPECT_EQ(unprintedList()->count(), 1);
    EXPECT_EQ(testing_support::ReadAll(folder.file("UsersLog/PrintLog.xml")), log);
}

TEST_F(HistoryTest, ALineWhoseRecordVanishedStaysAndTheOperatorIsTold)
{
    AddWaybill("20240304080000", "2024-03-04");
    ASSERT_TRUE(Commands().execute(Cmd::History));
    // Another window resets the log meanwhile.
    ASSERT_TRUE(PrintLog::ClearAll(folder.path()));
    const QByteArray log = testing_support::ReadAll(folder.file("UsersLog/PrintLog.xml"));

    // Each command is tried in turn; none may change the lists, the log or the document.
    for (int command : {Cmd::HistoryOpen, Cmd::HistoryPrint, Cmd::HistoryDelete,
                        Cmd::HistoryMarkPrinted, Cmd::HistoryMarkUnprinted}) {
        SCOPED_TRACE(command);
        RunOnLine(unprintedList(), "20240304080000", command);
        EXPECT_EQ(Keys(unprintedList()), QStringList{"20240304080000"});
        EXPECT_EQ(printedList()->count(), 0);
        // The first nine characters of the message are skipped and only the text after them is
        // compared.
        EXPECT_EQ(Messages().last().mid(9),
                  QStringLiteral("单据记录中找不到标识为\"20240304080000\"的单据,列表未改变."));
    }
    EXPECT_TRUE(jobs.isEmpty());
    // Even HistoryOpen leaves the document without a path, since no record gave a file.
    EXPECT_TRUE(doc()->GetPathName().isEmpty());
    EXPECT_EQ(testing_support::ReadAll(folder.file("UsersLog/PrintLog.xml")), log);
}

TEST_F(HistoryTest, ClearAllAsksFirstAndResetsTheLog)
{
    AddWaybill("20240305080000", "2024-03-05");
    AddWaybill("20240305090000", "2024-03-05", "1");
    ASSERT_TRUE(Commands().execute(Cmd::History));
    const QByteArray log = testing_support::ReadAll(folder.file("UsersLog/PrintLog.xml"));
    const int messages = int(Messages().size());

    // No, and the default (No): nothing changes.
    for (bool answered : {true, false}) {
        CPromptService::clearRecords();
        if (answered)
            CPromptService::queueAnswer(false);
        RunOnLine(unprintedList(), "20240305080000", Cmd::HistoryClearAll);
        ASSERT_EQ(CPromptService::records().size(), 1);
        EXPECT_EQ(CPromptService::records()[0].text,
                  QStringLiteral("单据记录文件将被重置,数据无法恢复.\n是否确认执行?"));
        EXPECT_EQ(testing_support::ReadAll(folder.file("UsersLog/PrintLog.xml")), log);
        EXPECT_EQ(unprintedList()->count(), 1);
    }

    CPromptService::queueAnswer(true);
    // Clear-all from the printed list works the same; after Yes the log is reduced to its empty
    // root element.
    RunOnLine(printedList(), "20240305090000", Cmd::HistoryClearAll);
    EXPECT_EQ(testing_support::ReadAll(folder.file("UsersLog/PrintLog.xml")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PrintLog/>\r\n");
    EXPECT_EQ(printedList()->count(), 0);
    EXPECT_EQ(unprintedList()->count(), 0);
    // Only the log is reset; waybill files stay, and no message is added.
    EXPECT_TRUE(QFileInfo::exists(folder.file("UsersData/20240305080000.wbx")));
    EXPECT_EQ(Messages().size(), messages); // the message list is not touched
}

TEST_F(HistoryTest, AWaybillSavedUnderItsOwnNameIsFoundByItsLine)
{
    OpenTemplate(kShunda);
    Type(kName, QStringLiteral("王五"));
    const QString own = folder.file(QStringLiteral("UsersData/客户 王五 3月.wbx"));
    // The queued path answers the save-as dialog, so the file gets a name of its own instead of a
    // timestamp.
    CFileDialogService::queuePath(own);
    ASSERT_TRUE(Commands().execute(Cmd::FileSaveAs));
    doc()->OnNewDocument();
    ASSERT_TRUE(Commands().execute(Cmd::History));
    const QString key = QStringLiteral("客户 王五 3月");
    // The key is the file's base name without the extension, spaces included.
    ASSERT_EQ(Keys(unprintedList()), QStringList{key});

    RunOnLine(unprintedList(), key, Cmd::HistoryOpen);
    EXPECT_EQ(doc()->GetPathName(), own);
    RunOnLine(unprintedList(), key, Cmd::HistoryPrint);
    EXPECT_EQ(jobs, QStringList{own});
    EXPECT_EQ(PrintFlag(key), "1");
    RunOnLine(printedList(), key, Cmd::HistoryMarkUnprinted);
    EXPECT_EQ(PrintFlag(key), "0");
    RunOnLine(unprintedList(), key, Cmd::HistoryDelete);
    EXPECT_EQ(ViewFlag(key), "0");
    EXPECT_EQ(unprintedList()->count(), 0);
}

TEST_F(HistoryTest, BatchOverThreeDaysReportsADamagedDateAndPrintsTheRest)
{
    // Only records inside the inclusive three-day range, still unprinted and of the chosen
    // template are taken; this one falls before the start.
    AddWaybill("20240310080000", "2024-03-09"); // the day before: not taken
    AddWaybill("20240310090000", "2024-03-10");
    AddWaybill("20240311090000", "2024-03-11");
    AddWaybill("20240311100000", "2024-03-11", "1");          // already printed: not taken
    AddWaybill("20240311110000", "2024-03-11", "0", kYunjie); // another template
    // A time that cannot be read as a date is reported once and skipped, and the rest still print.
    AddWaybill("20240311120000", "2024-3月-11");
    AddWaybill("20240312090000", "2024-03-12");
    ASSERT_TRUE(Commands().execute(Cmd::History));
    SetFilter("2024-03-10", "2024-03-12", kShunda);

    ASSERT_TRUE(Commands().execute(Cmd::BatchPrint));
    // With one template chosen, no question about continuous feed is asked.
    EXPECT_TRUE(CPromptService::records().isEmpty()); // one template: no question
    EXPECT_EQ(JobKeys(), (QStringList{"20240310090000", "20240311090000", "20240312090000"}));
    for (const char* key : {"20240310090000", "20240311090000", "20240312090000"})
        EXPECT_EQ(PrintFlag(key), "1") << key;
    for (const char* key : {"20240310080000", "20240311110000", "20240311120000"})
        EXPECT_EQ(PrintFlag(key), "0") << key;
    const QStringList messages = Messages();
    EXPECT_EQ(messages.filter("20240311120000").size(), 1);
    EXPECT_TRUE(messages.filter("20240311120000")
                    .value(0)
                    .endsWith(QStringLiteral(
                        "打印标识为\"20240311120000\"的单据时获得日期错误,请手动单独打印此单据.")));
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("批量打印结束,打印了 3 张单据.")));
    // The tab closes; the lists wait for a refresh.
    EXPECT_FALSE(frame->ribbon()->IsContextCategoryVisible(1));
    // Seven waybills were added and one was already printed, so 6 unprinted lines remain; the
    // batch does not refresh the lists even though three of them are now printed.
    EXPECT_EQ(unprintedList()->count(), 6);
    // The last waybill printed is the current one.
    EXPECT_EQ(PrintLog::KeyOfPath(doc()->GetPathName()), "20240312090000");
}

TEST_F(HistoryTest, BatchFilterDatesThatCannotBeUsed)
{
    AddWaybill("20240313080000", "2024-03-13");
    const QByteArray log = testing_support::ReadAll(folder.file("UsersLog/PrintLog.xml"));
    struct Case
    {
        const char* start;
        const char* end;
        // A test's message is compared exactly, after the first nine characters; joining with "|"
        // makes a second message fail the comparison.
        const char* message; // nullptr: no message of its own, the tab closes
    };
    const Case cases[] = {
        {"2024-03-32", "2024-03-13", "过滤设置中提取开始日期出错,请重新填写!"},
        {"2024-03-13", "昨天", "过滤设置中提取结束日期出错,请重新填写!"},
        {"2024-03-14", "2024-03-13", nullptr}, // start after end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // History runs again for each case, since the start-after-end case closes the tab.
        ASSERT_TRUE(Commands().execute(Cmd::History));
        SetFilter(c.start, c.end, kShunda);
        const qsizetype before = Messages().size();
        ASSERT_TRUE(Commands().execute(Cmd::BatchPrint));
        EXPECT_TRUE(jobs.isEmpty());
        EXPECT_EQ(testing_support::ReadAll(folder.file("UsersLog/PrintLog.xml")), log);
        if (c.message) {
            EXPECT_EQ(Messages().mid(before).join("|").mid(9), QString::fromUtf8(c.message));
            EXPECT_TRUE(BatchTabShown());
        } else {
            // A start after the end takes no waybill: the batch runs, reports 0 and closes the
            // tab.
            EXPECT_TRUE(Messages().last().endsWith(QStringLiteral("打印了 0 张单据.")));
            EXPECT_FALSE(frame->ribbon()->IsContextCategoryVisible(1));
        }
    }
}

TEST_F(HistoryTest, AllTemplatesAsksWhetherToChooseAgain)
{
    AddWaybill("20240314080000", "2024-03-14");
    AddWaybill("20240314090000", "2024-03-14", "0", kYunjie);
    ASSERT_TRUE(Commands().execute(Cmd::History));
    SetFilter("2024-03-14", "2024-03-14", QStringLiteral("所有模板"));

    // Yes: back to choosing; nothing printed, the tab stays.
    CPromptService::queueAnswer(true);
    ASSERT_TRUE(Commands().execute(Cmd::BatchPrint));
    ASSERT_EQ(CPromptService::records().size(), 1);
    EXPECT_EQ(CPromptService::records()[0].text,
              QStringLiteral("当前模板选择为\"所有模板\",此选择不适合连续进纸打印\n\n"
                             "点击\"是\"返回重选,点击\"否\"继续操作!"));
    EXPECT_TRUE(jobs.isEmpty());
    EXPECT_TRUE(BatchTabShown());

    // No: every template's waybills are printed.
    CPromptService::queueAnswer(false);
    ASSERT_TRUE(Commands().execute(Cmd::BatchPrint));
    // No prints the waybills of both templates, in log order, and closes the tab.
    EXPECT_EQ(JobKeys(), (QStringList{"20240314080000", "20240314090000"}));
    EXPECT_FALSE(frame->ribbon()->IsContextCategoryVisible(1));
}

TEST_F(HistoryTest, StoppingABatchKeepsTheMarksOfThePrintedOnes)
{
    for (int i = 0; i < 5; ++i)
        AddWaybill(QStringLiteral("2024031508000%1").arg(i), "2024-03-15");
    ASSERT_TRUE(Commands().execute(Cmd::History));
    SetFilter("2024-03-15", "2024-03-15", kShunda);

    // The operator presses "停止" while the second waybill prints; the progress shows where
    // the batch is.
    QString label;
    // The hook runs inside the direct-print handler while the batch's progress dialog exists, so
    // it can read the label of the current waybill and press cancel on the second job.
    onJob = [&](int job) {
        auto* progress = frame->findChild<QProgressDialog*>();
        ASSERT_NE(progress, nullptr);
        label = progress->labelText();
        if (job == 2)
            progress->cancel();
    };
    ASSERT_TRUE(Commands().execute(Cmd::BatchPrint));
    // The cancel takes effect after the second job, so only two jobs ran, and both keep their
    // printed marks.
    EXPECT_EQ(jobs.size(), 2);
    EXPECT_EQ(label, QStringLiteral("正在打印第 2 / 5 张单据  标识: 20240315080001"));
    EXPECT_EQ(PrintFlag("20240315080000"), "1");
    EXPECT_EQ(PrintFlag("20240315080001"), "1");
    EXPECT_EQ(PrintFlag("20240315080002"), "0");
    EXPECT_TRUE(Messages().last().endsWith(QStringLiteral("批量打印已停止,打印了 2 / 5 张单据.")));
    // A stopped batch, unlike a finished one, keeps the tab open, and its progress dialog is gone.
    EXPECT_TRUE(BatchTabShown());
    EXPECT_EQ(frame->findChild<QProgressDialog*>(), nullptr);
}
