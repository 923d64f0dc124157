/*
 * Tests the print log's record handling and the waybill save that feeds it. The PrintLog tests
 * derive keys from file paths and history lines, list records as printed or unprinted, mark, hide,
 * update and clear them, and check that a log that does not parse is never rewritten. The
 * WaybillSave tests save into a temporary folder and check the log record and file each save
 * leaves. They also check how a name is chosen for a new waybill and which status comes back when
 * the log or the file cannot be written.
 */
#include "history/PrintLog.h"

#include "CoreFolder.h"
#include "document/WaybillSave.h"

#include <gtest/gtest.h>

namespace {

// The exact bytes ClearAll must leave: the declaration and an empty root.
const QByteArray kEmptyLog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PrintLog/>\r\n";

// Builds one record line with fixed recipient values and a default day; FileName points under
// /p/UsersData, where no file exists.
QByteArray Record(const char* key, const char* view, const char* print,
                  const char* time = "2010-05-12")
{
    return QByteArray("<String Time=\"") + time +
           "\" TemplateName=\"EMS\" Name=\"张三\" "
           "Address=\"北京\" Phone=\"110\" FileName=\"/p/UsersData/" +
           key + ".wbx\" View=\"" + view + "\" Print=\"" + print + "\" Key=\"" + key + "\"/>\r\n";
}

TEST(PrintLog, KeysOfPathsAndLines)
{
    struct Case
    {
        QString path, key;
    };
    // The key is the file name after the last slash or backslash, without its .wbx ending; a dot
    // in a directory name plays no part.
    const Case cases[] = {{"/p/UsersData/20100512101010.wbx", "20100512101010"},
                          {"C:\\Dolvane\\UsersData\\20100512101010.wbx", "20100512101010"},
                          {"/p/a.wbx.d/b.wbx", "b"},
                          {"/p/dir\\mine.wbxx.wbx", "minex"}};
    for (const Case& c : cases)
        EXPECT_EQ(PrintLog::KeyOfPath(c.path), c.key) << c.path.toStdString();

    PrintLogRecord r;
    r.strTime = "2010-05-12";
    r.strTemplateName = "EMS";
    r.strName = "张三";
    r.strAddress = "北京";
    r.strPhone = "110";
    r.strKey = "20100512101010";
    const QString line = PrintLog::HistoryLine(r);
    EXPECT_EQ(line, "2010-05-12 模板:EMS 姓名:张三 地址:北京 电话:110 标识:20100512101010");
    // KeyOfLine takes the text after the last key mark; a line with no mark, like "short", comes
    // back whole.
    EXPECT_EQ(PrintLog::KeyOfLine(line), r.strKey);
    EXPECT_EQ(PrintLog::KeyOfLine("short"), "short");

    // Waybills saved under their own name: the key is whatever follows the last mark.
    for (const QString key : {"my order", "x", "", "2010年5月12日 张三"}) {
        r.strKey = key;
        // The name holds a fake key mark, but the key is read after the last mark, so it is still
        // recovered, even when empty or containing spaces.
        r.strName = "标识:假";
        EXPECT_EQ(PrintLog::KeyOfLine(PrintLog::HistoryLine(r)), key) << key.toStdString();
    }
}

TEST(PrintLog, HistoryListsUpdatesAndClearAll)
{
    CoreFolder folder;
    // Five records: the first printed, the second and fifth unprinted; the third has Print "2" and
    // the fourth View "0", so neither appears in either list.
    folder.write("UsersLog/PrintLog.xml",
                 "<PrintLog>\r\n" + Record("20100101000001", "1", "1") +
                     Record("20100101000002", "1", "0") + Record("20100101000003", "1", "2") +
                     Record("20100101000004", "0", "1") + Record("20100101000005", "1", "0") +
                     "</PrintLog>\r\n");
    const QString p = folder.path();
    auto keys = [&](PrintLog::HistoryList list) {
        QStringList out;
        for (const QString& line : PrintLog::HistoryLines(p, list))
            out << PrintLog::KeyOfLine(line);
        return out;
    };
    EXPECT_EQ(keys(PrintLog::HistoryList::Printed), (QStringList{"20100101000001"}));
    EXPECT_EQ(keys(PrintLog::HistoryList::Unprinted),
              (QStringList{"20100101000002", "20100101000005"}));

    const QString line = PrintLog::HistoryLines(p, PrintLog::HistoryList::Unprinted).first();
    // Marking the second record's line moves it to the printed list, leaving the fifth as the only
    // unprinted line, which is deleted next.
    ASSERT_TRUE(PrintLog::MarkLine(p, line, true));
    ASSERT_TRUE(
        PrintLog::DeleteLine(p, PrintLog::HistoryLines(p, PrintLog::HistoryList::Unprinted)[0]));
    EXPECT_EQ(keys(PrintLog::HistoryList::Printed),
              (QStringList{"20100101000001", "20100101000002"}));
    EXPECT_TRUE(keys(PrintLog::HistoryList::Unprinted).isEmpty());
    // The deleted line's record is still in the log with View "0": deleting hides a record rather
    // than removing it.
    EXPECT_EQ(PrintLog::FindRecord(p, "20100101000005")->strView, "0");

    const QByteArray before = folder.read("UsersLog/PrintLog.xml");
    // An unknown key reports false and leaves the log bytes exactly as they were.
    EXPECT_FALSE(PrintLog::UpdateRecord(p, "nokey", "Print", "1"));
    EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"), before);

    ASSERT_TRUE(PrintLog::ClearAll(p));
    EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"), kEmptyLog);
}

TEST(PrintLog, MarkPrintedFindsRecordsByPositionThenByKey)
{
    CoreFolder folder;
    folder.write("UsersLog/PrintLog.xml", "<PrintLog>\r\n" + Record("a", "1", "0") +
                                              Record("b", "1", "0") + Record("a", "1", "0") +
                                              Record("c", "1", "0") + "</PrintLog>\r\n");
    const QString p = folder.path();
    // The second "a" by its position; "c" moved (another writer) and is found by its key;
    // "gone" is not in the log.
    ASSERT_TRUE(PrintLog::MarkPrinted(p, {{2, "a"}, {1, "c"}, {7, "gone"}}));
    QStringList prints;
    for (const PrintLogRecord& r : PrintLog::Records(p))
        prints << r.strPrint;
    EXPECT_EQ(prints, (QStringList{"0", "0", "1", "1"}));

    folder.write("UsersLog/PrintLog.xml", "<PrintLog>");
    // A log that does not parse is refused and left byte for byte.
    EXPECT_FALSE(PrintLog::MarkPrinted(p, {{0, "a"}}));
    EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"), "<PrintLog>");
}

TEST(PrintLog, BrokenLogIsNeverWrittenOver)
{
    CoreFolder folder;
    const QByteArray broken = "<PrintLog>\r\n" + Record("20100101000001", "1", "0") + "</Print";
    folder.write("UsersLog/PrintLog.xml", broken);
    EXPECT_FALSE(PrintLog::UpdateRecord(folder.path(), "20100101000001", "Print", "1"));
    PrintLogRecord r;
    r.strKey = "20100101000009";
    // Appending a new record to a broken log is refused too.
    EXPECT_EQ(PrintLog::RecordSave(folder.path(), r), PrintLog::SaveRecordResult::NotWritten);
    EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"), broken);
}

class WaybillSaveTest : public ::testing::Test
{
protected:
    // Only UsersData exists at first, so the first save must create the log itself.
    void SetUp() override { QDir().mkpath(folder.file("UsersData")); }
    QString p() const { return folder.path(); }
    WaybillSaveResult save(const QString& path, int printed = 0)
    {
        // The date is fixed so record times are known; recipient is passed in a form the save can
        // rewrite.
        return WaybillSave::SaveWaybill(p(), path, data, recipient, printed, QDate(2010, 5, 12));
    }
    CoreFolder folder;
    WaybillData data{"e.png", "EMS", 1270, 2300, {"a", "b"}};
    // Phone and address hold a backslash followed by n, which the save turns into a space in the
    // phone and into nothing in the address.
    WaybillRecipient recipient{"张三", "139\\n010-1", "北京\\n海淀"};
};

TEST_F(WaybillSaveTest, FirstSaveCreatesTheLogAndLaterSavesModifyTheRecord)
{
    // Names a new waybill after the given time as yyyyMMddhhmmss under UsersData.
    const QString path =
        WaybillSave::NewWaybillPath(p(), QDateTime(QDate(2010, 5, 12), QTime(10, 10, 10)));
    EXPECT_EQ(path, folder.file("UsersData/20100512101010.wbx"));

    const WaybillSaveResult first = save(path, 1);
    EXPECT_EQ(first.status, WaybillSaveStatus::Added);
    EXPECT_EQ(first.strMessage, "成功保存了一个快递单据,如需修改可点击\"历史单据\"进行编辑.");
    // The save changed the recipient in place.
    EXPECT_EQ(recipient.strPhone, "139 010-1");
    EXPECT_EQ(recipient.strAddress, "北京海淀");
    EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PrintLog>\r\n"
              "<String Time=\"2010-05-12\" TemplateName=\"EMS\" Name=\"张三\" Address=\"北京海淀\" "
              "Phone=\"139 010-1\" FileName=\"" +
                  path.toUtf8() +
                  "\" View=\"1\" Print=\"1\" Key=\"20100512101010\"/>\r\n</PrintLog>\r\n");
    EXPECT_EQ(folder.read("UsersData/20100512101010.wbx"), WaybillFile::ToBytes(data));

    data.strTemplateName = "SF";
    // Saving the same path again rewrites its record: template and Print follow the new save, the
    // time stays, and no second key appears.
    const WaybillSaveResult second = save(path);
    EXPECT_EQ(second.status, WaybillSaveStatus::Modified);
    EXPECT_EQ(second.strMessage, "成功修改了一个快递单据.");
    const auto record = PrintLog::FindRecord(p(), "20100512101010");
    EXPECT_EQ(record->strTemplateName, "SF");
    EXPECT_EQ(record->strPrint, "0");
    EXPECT_EQ(record->strTime, "2010-05-12");
    EXPECT_EQ(PrintLog::Keys(p()).size(), 1);
}

TEST_F(WaybillSaveTest, TwoNewWaybillsInOneSecondKeepTheirOwnFilesAndRecords)
{
    // An empty log file is handled like a missing one.
    folder.write("UsersLog/PrintLog.xml", ""); // begun afresh like a missing log
    const QDateTime now(QDate(2010, 12, 31), QTime(23, 59, 59));
    const QString first = WaybillSave::NewWaybillPath(p(), now);
    ASSERT_EQ(save(first).status, WaybillSaveStatus::Added);
    // The second name taken within one second moves on to the next second, here across a year
    // boundary.
    const QString second = WaybillSave::NewWaybillPath(p(), now);
    EXPECT_EQ(second, folder.file("UsersData/20110101000000.wbx"));
    ASSERT_EQ(save(second).status, WaybillSaveStatus::Added);
    EXPECT_EQ(PrintLog::Keys(p()), (QSet<QString>{"20101231235959", "20110101000000"}));

    // A record whose file is gone still holds its name.
    QFile::remove(first);
    // The removed file's record still reserves its name and the second name is taken too, so the
    // next free name is one second later again.
    EXPECT_EQ(WaybillSave::NewWaybillPath(p(), now), folder.file("UsersData/20110101000001.wbx"));
}

TEST_F(WaybillSaveTest, UnreadableLogKeepsTheWaybillAndTheLog)
{
    const QByteArray broken = "<PrintLog><String Key=\"1\"/>";
    folder.write("UsersLog/PrintLog.xml", broken);
    const WaybillSaveResult result = save(folder.file("UsersData/x.wbx"));
    EXPECT_EQ(result.status, WaybillSaveStatus::LogNotWritten);
    EXPECT_FALSE(result.strMessage.isEmpty());
    EXPECT_EQ(folder.read("UsersData/x.wbx"), WaybillFile::ToBytes(data));
    EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"), broken);

    EXPECT_EQ(save(folder.file("NoFolder/y.wbx")).status, WaybillSaveStatus::FileNotWritten);
    EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"), broken);
}

} // namespace
