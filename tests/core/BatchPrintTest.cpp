/*
 * Tests batch printing driven by the print log. The fixture writes a log with one record per row
 * of kRows, plus a waybill file for every row except k8. run() hands RunBatch a print callback
 * that fails on a missing file and a collector for messages, and keeps the BatchResult. The cases
 * check which keys each filter selects, that only waybills that really printed get Print="1" in
 * the log, and how date errors, missing files, refusals and printer faults are reported. Further
 * cases check that a long batch writes its marks in steps of 20, and SetUp is called again
 * wherever a case needs an unmarked log.
 */
#include "history/BatchPrint.h"

#include "CoreFolder.h"
#include "document/WaybillFile.h"
#include "history/PrintLog.h"

#include <gtest/gtest.h>

namespace {

// One record per line: key, "Time", "TemplateName", "View" (nullptr: missing), "Print".
struct Row
{
    const char* key;
    const char* time;
    const char* templateName;
    const char* view;
    const char* print;
};
// Each row exercises one rule: k1 unprinted and k2 printed; k3 another template; k4 has no View
// yet is still selected; k5 has View "0" and is never selected; k6's time is no date; k7's Print
// "x" counts as neither printed nor unprinted; k8's file is missing.
const Row kRows[] = {
    {"k1", "2010-05-10", "EMS", "1", "0"}, {"k2", "2010-05-11", "EMS", "1", "1"},
    {"k3", "2010-05-12", "SF", "1", "0"},  {"k4", "2010-05-12", "EMS", nullptr, "0"},
    {"k5", "2010-05-12", "EMS", "0", "0"}, {"k6", "yesterday", "EMS", "1", "0"},
    {"k7", "2010-05-13", "EMS", "1", "x"}, {"k8", "2010-05-12", "EMS", "1", "0"},
};

class BatchPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QByteArray log = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PrintLog>\r\n";
        for (const Row& r : kRows) {
            const QString file = folder.file(QStringLiteral("UsersData/%1.wbx").arg(r.key));
            // Records name absolute paths in the temporary folder, and the View attribute is left
            // out entirely when the row's view is nullptr.
            log += QStringLiteral("<String Time=\"%1\" TemplateName=\"%2\" FileName=\"%3\"%4 "
                                  "Print=\"%5\" Key=\"%6\"/>\r\n")
                       .arg(r.time, r.templateName, file,
                            r.view ? QStringLiteral(" View=\"%1\"").arg(r.view) : QString(),
                            r.print, r.key)
                       .toUtf8();
            if (QByteArray(r.key) != "k8") // k8's waybill file is missing
                folder.write(QStringLiteral("UsersData/%1.wbx").arg(r.key),
                             WaybillFile::ToBytes(WaybillData{"e.png", r.templateName, 0, 0, {}}));
        }
        folder.write("UsersLog/PrintLog.xml", log + "</PrintLog>\r\n");
    }

    // Prints by name; a file that is missing is "not printed", as the program's printing
    // reports it.
    bool run(const BatchFilter& filter)
    {
        // Cleared first so the lists hold only what this run produced.
        printed.clear();
        messages.clear();
        result = BatchPrint::RunBatch(
            folder.path(), filter,
            [&](const QString& file) {
                // The returned text is appended to the batch's error message, as checked for k8
                // below.
                if (!QFileInfo::exists(file))
                    return QStringLiteral("无法打开文件");
                // A waybill file's base name is its key, so printed holds keys in print order.
                printed << QFileInfo(file).completeBaseName();
                return QString();
            },
            [&](const QString& message) { messages << message; });
        return result.bFilterOk;
    }
    QString print(const char* key) const
    {
        // FindRecord's result is dereferenced unchecked, so only keys present in the log may be
        // passed.
        return PrintLog::FindRecord(folder.path(), key)->strPrint;
    }

    CoreFolder folder;
    QStringList printed;
    QStringList messages;
    BatchResult result;
};

TEST_F(BatchPrintTest, FilterSelectsRecords)
{
    struct Case
    {
        BatchFilter filter;
        QStringList printed;
    };
    const Case cases[] = {
        {{"2010-05-12", "2010-05-12", "EMS", "未打印单据"}, {"k4"}},
        {{"2010-05-10", "2010-05-13", "所有模板", "全部单据"}, {"k1", "k2", "k3", "k4", "k7"}},
        {{"2010-05-10", "2010-05-13", "EMS", "已打印单据"}, {"k2"}},
        {{"2010/5/11", "2010-05-12 00:00", "所有模板", "全部单据"}, {"k2", "k3", "k4"}},
        {{"2010-05-11 00:00:01", "2010-05-30", "EMS", "全部单据"}, {"k4", "k7"}},
        {{"2010-05-13", "2010-05-10", "所有模板", "全部单据"}, {}},
        {{"2010-05-10", "2010-05-13", "ems", "全部单据"}, {}},
        {{"2010-05-10", "2010-05-13", "EMS", "所有单据"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.strStartDate.toStdString() + " " + c.filter.strEndDate.toStdString() +
                     " " + c.filter.strTemplate.toStdString() + " " +
                     c.filter.strType.toStdString());
        // Rewriting the log clears the marks the previous case's batch left behind.
        SetUp(); // a fresh log each time: a batch marks what it prints
        EXPECT_TRUE(run(c.filter));
        // Records count as midnight of their day and both bounds are inclusive, so an end of 00:00
        // on the 12th still takes k3 and k4, while a start at 00:00:01 on the 11th drops k2; a
        // start after the end, a template name in other letter case, or an unknown type selects
        // nothing yet leaves the filter valid.
        EXPECT_EQ(printed, c.printed);
        // The record whose "Time" is no date gets a message with its key.
        EXPECT_TRUE(
            messages.contains("打印标识为\"k6\"的单据时获得日期错误,请手动单独打印此单据."));
        // k6 is reported in every case, even where its template or the dates would have excluded
        // it.
        ASSERT_FALSE(result.skipped.isEmpty());
        EXPECT_EQ(result.skipped[0].strKey, "k6");
        EXPECT_EQ(result.skipped[0].strReason, "date");
    }
}

TEST_F(BatchPrintTest, MarksPrintedRecordsOnlyAndReportsMissingFiles)
{
    ASSERT_TRUE(run({"2010-05-12", "2010-05-12", "所有模板", "未打印单据"}));
    EXPECT_EQ(printed, (QStringList{"k3", "k4"}));
    // Three records match, k3, k4 and k8; k8's missing file makes the callback fail, so it is
    // skipped with reason "print" and keeps Print "0".
    EXPECT_EQ(result.nSelected, 3);
    EXPECT_TRUE(messages.contains("打印标识为\"k8\"的单据时出错,此单据未打印: 无法打开文件"));
    ASSERT_EQ(result.skipped.size(), 2); // k6's date, k8's file
    EXPECT_EQ(result.skipped[1].strKey, "k8");
    EXPECT_EQ(result.skipped[1].strReason, "print");
    EXPECT_EQ(print("k3"), "1");
    EXPECT_EQ(print("k4"), "1");
    EXPECT_EQ(print("k8"), "0"); // not opened, not marked
    EXPECT_EQ(print("k5"), "0");
    EXPECT_EQ(print("k1"), "0");
    // A record outside the batch keeps even an odd Print value unchanged.
    EXPECT_EQ(print("k7"), "x");

    // A job the printer refused is not marked either.
    const BatchResult refused = BatchPrint::RunBatch(
        folder.path(), {"2010-05-10", "2010-05-10", "EMS", "未打印单据"},
        [](const QString&) { return QStringLiteral("打印机拒绝了作业"); },
        [&](const QString& m) { messages << m; });
    // Only k1 matches; the callback's error leaves it unmarked while the filter still counts as
    // valid.
    EXPECT_TRUE(refused.bFilterOk);
    EXPECT_TRUE(refused.printed.isEmpty());
    EXPECT_EQ(print("k1"), "0");

    // A printer that cannot take jobs stops the batch there; the waybill before it stays marked.
    SetUp();
    QStringList tried;
    const BatchResult stopped = BatchPrint::RunBatch(
        folder.path(), {"2010-05-10", "2010-05-13", "所有模板", "全部单据"},
        [&](const QString& file) {
            tried << QFileInfo(file).completeBaseName();
            // A default PrintAttempt is a success; the one built with a message and true is
            // expected to stop the batch as a printer fault.
            return tried.size() == 1 ? BatchPrint::PrintAttempt()
                                     : BatchPrint::PrintAttempt("打印机拒绝接受打印作业", true);
        },
        [&](const QString& m) { messages << m; });
    EXPECT_EQ(tried, (QStringList{"k1", "k2"}));
    EXPECT_TRUE(stopped.bPrinterFault);
    ASSERT_FALSE(stopped.skipped.isEmpty());
    EXPECT_EQ(stopped.skipped.last().strReason, "printer");
    // Six records are selected (k1, k2, k3, k4, k7, k8); after k1 printed and k2 hit the fault, 4
    // remain, the count the message gives.
    EXPECT_EQ(messages.last(), "打印机不能接受打印作业,批量打印已停止,其余 4 张单据没有打印.");
    EXPECT_EQ(print("k1"), "1");
    EXPECT_EQ(print("k2"), "1"); // printed before the batch, as it was
    EXPECT_EQ(print("k3"), "0");
}

// A long batch: the marks reach the log every 20 printed waybills, so what was printed before
// a crash or a stop stays marked; a stop leaves the rest untouched.
TEST(BatchPrintLong, MarksAreWrittenAlongTheWayAndAStopKeepsThem)
{
    // Fifty visible, unprinted records on one day; their FileName values name no files, which the
    // print callback ignores.
    CoreFolder folder;
    QByteArray log = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PrintLog>\r\n";
    for (int i = 0; i < 50; ++i)
        log += QStringLiteral("<String Time=\"2010-05-12\" TemplateName=\"EMS\" FileName=\"f%1\" "
                              "View=\"1\" Print=\"0\" Key=\"k%1\"/>\r\n")
                   .arg(i)
                   .toUtf8();
    folder.write("UsersLog/PrintLog.xml", log + "</PrintLog>\r\n");
    // Reads the log back from disk, so it counts only marks already written.
    auto marked = [&] {
        int n = 0;
        for (const PrintLogRecord& r : PrintLog::Records(folder.path()))
            n += r.strPrint == "1";
        return n;
    };

    QList<int> markedBefore;
    const BatchResult r = BatchPrint::RunBatch(
        folder.path(), {"2010-05-12", "2010-05-12", "EMS", "未打印单据"},
        [](const QString&) { return QString(); }, [](const QString&) {},
        [&](int number, int total, const QString& key) {
            // The progress callback runs before each waybill with its 1-based number; returning
            // false stops the batch before that waybill, here the 46th, key k45.
            EXPECT_EQ(total, 50);
            EXPECT_EQ(key, QStringLiteral("k%1").arg(number - 1));
            markedBefore << marked();
            return number <= 45; // the operator stops before the 46th
        });
    EXPECT_TRUE(r.bStopped);
    EXPECT_TRUE(r.bMarksWritten);
    EXPECT_EQ(r.printed.size(), 45);
    // markedBefore[i] is taken before waybill i+1: 20 marks before the 21st, 40 before the 41st,
    // and still 40 before the 45th, so nothing is written between steps of 20.
    EXPECT_EQ(markedBefore[20], 20); // before the 21st: the first 20 are in the log
    EXPECT_EQ(markedBefore[40], 40);
    EXPECT_EQ(markedBefore[44], 40);
    // The 5 marks made after the last step of 20 are written when the batch stops.
    EXPECT_EQ(marked(), 45);
    EXPECT_EQ(PrintLog::FindRecord(folder.path(), "k45")->strPrint, "0");
}

TEST_F(BatchPrintTest, BadDatesAndBrokenLog)
{
    const QByteArray log = folder.read("UsersLog/PrintLog.xml");
    // A month of 13 is rejected: the filter fails with the start-date message alone, nothing
    // prints, and the log bytes stay the same.
    EXPECT_FALSE(run({"2010-13-01", "2010-05-12", "EMS", "全部单据"}));
    EXPECT_EQ(messages, QStringList{"过滤设置中提取开始日期出错,请重新填写!"});
    // An empty end date fails the same way, with the end-date message.
    EXPECT_FALSE(run({"2010-05-12", "", "EMS", "全部单据"}));
    EXPECT_EQ(messages, QStringList{"过滤设置中提取结束日期出错,请重新填写!"});
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"), log);

    // Dropping the last 5 bytes cuts the closing tag, so the log no longer parses.
    const QByteArray broken = log.left(log.size() - 5);
    folder.write("UsersLog/PrintLog.xml", broken);
    // The filter itself is valid, so run returns true; the unreadable log is flagged in the
    // result, nothing prints, and the broken bytes are left as they were.
    EXPECT_TRUE(run({"2010-05-10", "2010-05-13", "所有模板", "全部单据"}));
    EXPECT_TRUE(result.bLogUnreadable);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"), broken);
}

} // namespace
