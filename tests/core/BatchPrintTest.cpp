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

    bool run(const BatchFilter& filter)
    {
        printed.clear();
        messages.clear();
        return BatchPrint::RunBatch(
            folder.path(), filter,
            [&](const QString& file) {
                printed << QFileInfo(file).completeBaseName();
                return true;
            },
            [&](const QString& message) { messages << message; });
    }
    QString print(const char* key) const
    {
        return PrintLog::FindRecord(folder.path(), key)->strPrint;
    }

    CoreFolder folder;
    QStringList printed;
    QStringList messages;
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
        SetUp(); // a fresh log each time: a batch marks what it prints
        EXPECT_TRUE(run(c.filter));
        EXPECT_EQ(printed, c.printed);
        // The record whose "Time" is no date gets a message with its key, and k8, whose file
        // is missing, is reported whenever the filter takes it.
        EXPECT_TRUE(
            messages.contains("打印标识为\"k6\"的单据时获得日期错误,请手动单独打印此单据."));
    }
}

TEST_F(BatchPrintTest, MarksPrintedRecordsOnlyAndReportsMissingFiles)
{
    ASSERT_TRUE(run({"2010-05-12", "2010-05-12", "所有模板", "未打印单据"}));
    EXPECT_EQ(printed, (QStringList{"k3", "k4"}));
    EXPECT_TRUE(messages.contains("打印标识为\"k8\"的单据时无法打开单据文件,此单据未打印."));
    EXPECT_EQ(print("k3"), "1");
    EXPECT_EQ(print("k4"), "1");
    EXPECT_EQ(print("k8"), "0"); // not opened, not marked
    EXPECT_EQ(print("k5"), "0");
    EXPECT_EQ(print("k1"), "0");
    EXPECT_EQ(print("k7"), "x");

    // A waybill the printing side cannot open is not marked either.
    const bool ok = BatchPrint::RunBatch(
        folder.path(), {"2010-05-10", "2010-05-10", "EMS", "未打印单据"},
        [](const QString&) { return false; }, [&](const QString& m) { messages << m; });
    EXPECT_TRUE(ok);
    EXPECT_EQ(print("k1"), "0");
}

TEST_F(BatchPrintTest, BadDatesAndBrokenLog)
{
    const QByteArray log = folder.read("UsersLog/PrintLog.xml");
    EXPECT_FALSE(run({"2010-13-01", "2010-05-12", "EMS", "全部单据"}));
    EXPECT_EQ(messages, QStringList{"过滤设置中提取开始日期出错,请重新填写!"});
    EXPECT_FALSE(run({"2010-05-12", "", "EMS", "全部单据"}));
    EXPECT_EQ(messages, QStringList{"过滤设置中提取结束日期出错,请重新填写!"});
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"), log);

    const QByteArray broken = log.left(log.size() - 5);
    folder.write("UsersLog/PrintLog.xml", broken);
    EXPECT_TRUE(run({"2010-05-10", "2010-05-13", "所有模板", "全部单据"}));
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"), broken);
}

} // namespace
