// Saving under hostile conditions: a full disk, read-only files, links, and several writers
// at once. Whatever fails is reported, and nothing that was on disk before is lost.
#include "CoreFolder.h"
#include "document/WaybillSave.h"
#include "history/PrintLog.h"
#include "history/PrintLogRepair.h"
#include "templates/IniFile.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A one-record log under the key "old"; tests compare the log with these bytes to show a failed
// write left it untouched, and its size sets the FullDisk limits.
const QByteArray kLog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PrintLog>\r\n"
                        "<String Time=\"2010-05-12\" TemplateName=\"EMS\" Name=\"\" Address=\"\" "
                        "Phone=\"\" FileName=\"/p/old.wbx\" View=\"1\" Print=\"0\" Key=\"old\"/>"
                        "\r\n</PrintLog>\r\n";

// Every write beyond the first `bytes` bytes of a file fails as on a full disk (EFBIG instead
// of ENOSPC, through the same path), for as long as the object lives.
class FullDisk
{
public:
    // Lowers only the soft RLIMIT_FSIZE; SIGXFSZ is ignored first, since exceeding the limit would
    // otherwise end the test process instead of failing the write.
    explicit FullDisk(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // Restores the limit before the handler, so the default SIGXFSZ action is never back while the
    // small limit holds.
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // The limits in force before construction, put back by the destructor.
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

class SafeWrite : public ::testing::Test
{
protected:
    // Every test starts from old.wbx and the one-record log, whose bytes later checks compare
    // against.
    void SetUp() override
    {
        folder.write("UsersData/old.wbx", WaybillFile::ToBytes(oldData));
        folder.write("UsersLog/PrintLog.xml", kLog);
    }
    QString p() const { return folder.path(); }
    WaybillSaveResult save(const QString& path, const WaybillData& data)
    {
        WaybillRecipient recipient{"张三", "139", "北京"};
        // An empty path saves a new waybill named after the current time; any other path is saved
        // as given, with a fixed date.
        return path.isEmpty()
                   ? WaybillSave::SaveNewWaybill(p(), data, recipient, 0,
                                                 QDateTime::currentDateTime())
                   : WaybillSave::SaveWaybill(p(), path, data, recipient, 0, QDate(2010, 5, 12));
    }
    // Nothing but the files the test made: no temporary file left behind.
    QStringList names(const QString& relative) const
    {
        // Hidden and system entries are listed too, so a leftover dot-named temporary file would
        // show up.
        return QDir(folder.file(relative)).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    CoreFolder folder;
    WaybillData oldData{"e.png", "EMS", 1270, 2300, {"old"}};
};

TEST_F(SafeWrite, FullDiskReportsFailureAndKeepsEveryFile)
{
    // The 400-character field pushes the waybill past the limit; the one-character field fits.
    const WaybillData big{"e.png", "EMS", 1, 2, {QString(400, u'x')}};
    const WaybillData small{"e.png", "EMS", 1, 2, {"y"}};
    struct Case
    {
        const char* what;
        QString path;
        const WaybillData& data;
        WaybillSaveStatus status;
    };
    const Case cases[] = {
        {"re-save of a waybill", folder.file("UsersData/old.wbx"), big,
         WaybillSaveStatus::FileNotWritten},
        {"new waybill", QString(), big, WaybillSaveStatus::FileNotWritten},
        // The waybill fits, the grown log does not.
        {"log record", folder.file("UsersData/x.wbx"), small, WaybillSaveStatus::LogNotWritten},
    };
    for (const Case& c : cases) {
        WaybillSaveResult result;
        {
            // The limit of kLog.size() + 20 bytes per file lets the small waybill through, but not
            // the log grown by a whole record.
            const FullDisk full(kLog.size() + 20);
            // The limit lasts only for this block, so the checks below read files without it.
            result = save(c.path, c.data);
        }
        EXPECT_EQ(result.status, c.status) << c.what;
        if (c.status == WaybillSaveStatus::FileNotWritten) {
            EXPECT_TRUE(
                WaybillSave::FailureMessage(result).contains(QStringLiteral("磁盘空间不足")));
        }
        // Whichever write failed, old.wbx and the log keep their original bytes.
        EXPECT_EQ(folder.read("UsersData/old.wbx"), WaybillFile::ToBytes(oldData)) << c.what;
        EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"), kLog) << c.what;
    }
    // A package description is written the same way.
    folder.write("TempFiles/Template.ini", "[Main]\r\nName=old\r\n");
    // An INI file is saved the same way, here with a 100-byte limit against a 400-character value.
    CIniFile ini;
    ini.SetString("Main", "Name", QString(400, u'x'));
    {
        const FullDisk full(100);
        EXPECT_FALSE(ini.Save(folder.file("TempFiles/Template.ini")));
    }
    EXPECT_EQ(folder.read("TempFiles/Template.ini"), "[Main]\r\nName=old\r\n");
    // Only the original file remains: no temporary copy is left beside it.
    EXPECT_EQ(names("TempFiles"), QStringList{"Template.ini"});

    // Only the small waybill, whose log record failed, was written; nothing half-written.
    EXPECT_EQ(names("UsersData"), (QStringList{"old.wbx", "x.wbx"}));
    // Besides the log, only its lock file is expected in UsersLog.
    EXPECT_EQ(names("UsersLog"), (QStringList{"PrintLog.xml", "PrintLog.xml.lock"}));
}

TEST_F(SafeWrite, ReadOnlyFilesAreRefusedAndModesKept)
{
    const WaybillData data{"e.png", "EMS", 1, 2, {"new"}};
    const QString wbx = folder.file("UsersData/old.wbx");
    const QString log = folder.file("UsersLog/PrintLog.xml");

    ::chmod(QFile::encodeName(wbx).constData(), 0444);
    // A read-only waybill is refused with a message naming the read-only file, and its bytes stay.
    const WaybillSaveResult refused = save(wbx, data);
    EXPECT_EQ(refused.status, WaybillSaveStatus::FileNotWritten);
    EXPECT_TRUE(WaybillSave::FailureMessage(refused).contains(QStringLiteral("只读")));
    EXPECT_EQ(folder.read("UsersData/old.wbx"), WaybillFile::ToBytes(oldData));

    ::chmod(QFile::encodeName(wbx).constData(), 0640);
    ::chmod(QFile::encodeName(log).constData(), 0444);
    // With the waybill writable again but the log read-only, the waybill is written and only the
    // log record fails.
    EXPECT_EQ(save(wbx, data).status, WaybillSaveStatus::LogNotWritten);
    EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"), kLog);
    EXPECT_FALSE(PrintLog::UpdateRecord(p(), "old", "Print", "1"));
    // Updating and clearing a read-only log fail too, leaving its bytes unchanged.
    EXPECT_FALSE(PrintLog::ClearAll(p()));
    EXPECT_EQ(folder.read("UsersLog/PrintLog.xml"), kLog);

    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(wbx).constData(), &st), 0);
    // The rewritten waybill keeps the 0640 mode it had before.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.read("UsersData/old.wbx"), WaybillFile::ToBytes(data));

    // The owner is kept where the process may set it.
    if (::geteuid() == 0) {
        ::chmod(QFile::encodeName(log).constData(), 0600);
        // Only root may give a file another owner, so this runs only under root and the ids need
        // no real user; the rewrite by UpdateRecord must keep owner, group and the 0600 mode set
        // just above.
        ASSERT_EQ(::chown(QFile::encodeName(log).constData(), 4321, 4322), 0);
        EXPECT_TRUE(PrintLog::UpdateRecord(p(), "old", "Print", "1"));
        ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

TEST_F(SafeWrite, LinksAreFollowedDanglingOnesIncluded)
{
    // The log lives elsewhere; the program folder holds links to it.
    QDir().mkpath(folder.file("elsewhere"));
    const QString log = folder.file("UsersLog/PrintLog.xml");
    QFile::remove(log);
    // A relative link whose target does not yet exist: the first save must create the target
    // through it, and both records end up there while the link stays a link.
    ASSERT_TRUE(QFile::link("../elsewhere/log.xml", log)); // dangling, relative
    const WaybillData data{"e.png", "EMS", 1, 2, {"v"}};
    EXPECT_EQ(save(folder.file("UsersData/a.wbx"), data).status, WaybillSaveStatus::Added);
    EXPECT_EQ(save(folder.file("UsersData/b.wbx"), data).status, WaybillSaveStatus::Added);
    EXPECT_TRUE(QFileInfo(log).isSymLink());
    // The old record is gone because the link replaced the original log; only the two new keys
    // remain.
    EXPECT_EQ(PrintLog::Keys(p()), (QSet<QString>{"a", "b"}));
    EXPECT_TRUE(folder.read("elsewhere/log.xml").contains("Key=\"b\""));

    const QString wbx = folder.file("UsersData/link.wbx");
    // An absolute dangling link for a waybill: the save writes its target and keeps the link.
    ASSERT_TRUE(QFile::link(folder.file("elsewhere/w.wbx"), wbx)); // dangling, absolute
    EXPECT_EQ(save(wbx, data).status, WaybillSaveStatus::Added);
    EXPECT_TRUE(QFileInfo(wbx).isSymLink());
    EXPECT_EQ(folder.read("elsewhere/w.wbx"), WaybillFile::ToBytes(data));
}

TEST_F(SafeWrite, ConcurrentWritersLoseNoRecordAndShareNoFile)
{
    // Four threads each make 40 new waybills from the same instant, so their generated names
    // collide and must be resolved.
    constexpr int kWriters = 4;
    constexpr int kSaves = 40;
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<std::thread> writers;
    // One list per writer; each thread appends only to its own list.
    std::vector<QStringList> paths(kWriters);
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kSaves; ++i) {
                // Every writer starts from the same second, so the names collide.
                const WaybillData data{"e.png", "EMS", w, i, {QString::number(w)}};
                WaybillRecipient recipient{"n", "p", "a"};
                const WaybillSaveResult r =
                    WaybillSave::SaveNewWaybill(p(), data, recipient, 0, now);
                // Only saves reported as Added are recorded; the check below needs all 40 per
                // writer.
                if (r.status == WaybillSaveStatus::Added)
                    paths[w].append(r.strPath);
                // Every writer also changes the old record: each change must hold too.
                PrintLog::UpdateRecord(p(), "old", "Name", QString::number(w));
            }
        });
    }
    for (std::thread& t : writers)
        t.join();

    QSet<QString> keys{"old"};
    for (int w = 0; w < kWriters; ++w) {
        ASSERT_EQ(paths[w].size(), kSaves) << "writer " << w;
        for (int i = 0; i < kSaves; ++i) {
            WaybillData data;
            ASSERT_EQ(WaybillFile::ReadFile(paths[w][i], data), WaybillFile::ReadResult::Ok);
            // The paper fields carry the writer and save numbers, so a file overwritten by another
            // writer shows the wrong pair.
            EXPECT_EQ(data.nPaperHeight, w); // its own file, not overwritten by another
            EXPECT_EQ(data.nPaperWidth, i);
            keys.insert(PrintLog::KeyOfPath(paths[w][i]));
        }
    }
    // All keys must differ: the old one plus 4 * 40 new ones, 161 in all.
    EXPECT_EQ(keys.size(), 1 + kWriters * kSaves);
    const QSet<QString> logged = PrintLog::Keys(p());
    EXPECT_EQ(logged.size(), keys.size());
    // The log holds exactly those keys: no record lost or duplicated by the concurrent writes.
    EXPECT_TRUE(logged == keys);
}

} // namespace

namespace {

// Opening for ReadWrite creates the file if it is missing; a failing ASSERT here returns from
// Touch only, not from the calling test.
void Touch(const QString& path, const QDateTime& when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

TEST(PrintLogRepair, StartUpRemovesOurStaleTemporariesAndRecordsOrphanedWaybills)
{
    CoreFolder folder;
    // Files stamped 60 seconds before the start count as stale; those 60 seconds after it as
    // belonging to a writer still at work.
    const QDateTime started = QDateTime::currentDateTime();
    const QDateTime before = started.addSecs(-60);
    const QDateTime after = started.addSecs(60);
    folder.write("UsersLog/PrintLog.xml", kLog);
    // The Addressee fields give roles by position: the waybill's first value is the address (Id
    // 3), the second the name (Id 1), the third the phone (Id 2).
    folder.write("Element/t.xml", "<Waybill><Addressee><F Id=\"3\">地址</F><F Id=\"1\">姓名</F>"
                                  "<F Id=\"2\">电话</F></Addressee><Universal><F>x</F>"
                                  "</Universal></Waybill>");
    const WaybillData orphan{"t.png", "EMS", 1, 2, {"北京\\n海淀", "张三", "139\\n010", "u"}};
    struct File
    {
        QString name;
        QByteArray bytes;
        QDateTime time;
        bool kept;
    };
    // Removed are stale temporaries named in the program's pattern or an older one; kept are a
    // fresh temporary, the lock, other programs' files, an already recorded waybill, an unreadable
    // one and one newer than the start.
    const File files[] = {
        {"UsersLog/.PrintLog.xml.dolvane-Ab12Cd", kLog, before, false},
        {"UsersLog/.PrintLog.xml.Ab12Cd", kLog, before, false},       // an earlier version's
        {"UsersLog/.Notes.xml.backup", "", before, true},             // no Notes.xml beside it
        {"UsersLog/.PrintLog.xml.dolvane-Fresh1", kLog, after, true}, // a writer at work
        {"UsersLog/PrintLog.xml.lock", "", before, true},
        {"UsersLog/.PrintLog.xml.swp", "", before, true}, // not ours
        {".ExpressCompany.xml.dolvane-Zz99Yy", "x", before, false},
        {"UsersData/.20100512101010.wbx.dolvane-Q1w2E3", "x", before, false},
        {"UsersData/20100512101010.wbx", WaybillFile::ToBytes(orphan), before, true},
        {"UsersData/old.wbx", WaybillFile::ToBytes(orphan), before, true}, // has its record
        {"UsersData/broken.wbx", "", before, true},                        // unreadable
        {"UsersData/20260101000000.wbx", WaybillFile::ToBytes(orphan), after, true}, // in work
    };
    for (const File& f : files) {
        folder.write(f.name, f.bytes);
        Touch(folder.file(f.name), f.time);
    }

    // One message reports the single waybill found without a record.
    const QStringList lines = PrintLogRepair::AtStartup(folder.path(), started);
    EXPECT_EQ(lines, QStringList{"找回了 1 个未记录的快递单据,可点击\"历史单据\"查看."});
    for (const File& f : files)
        EXPECT_EQ(QFile::exists(folder.file(f.name)), f.kept) << f.name.toStdString();

    const QList<PrintLogRecord> records = PrintLog::Records(folder.path());
    ASSERT_EQ(records.size(), 2);
    // The recovered record follows the existing one; its day matches its key's leading digits, and
    // phone and address are flattened as on save.
    const PrintLogRecord& r = records[1];
    EXPECT_EQ(r.strKey, "20100512101010");
    EXPECT_EQ(r.strTime, "2010-05-12");
    EXPECT_EQ(r.strTemplateName, "EMS");
    EXPECT_EQ(r.strName, "张三");
    EXPECT_EQ(r.strPhone, "139 010");
    EXPECT_EQ(r.strAddress, "北京海淀");
    EXPECT_EQ(r.strFileName, folder.file("UsersData/20100512101010.wbx"));
    // A recovered record lands in the unprinted list.
    EXPECT_EQ(PrintLog::ListOf(r), PrintLog::HistoryList::Unprinted);

    // Nothing left to do on the next start.
    EXPECT_TRUE(PrintLogRepair::AtStartup(folder.path(), started).isEmpty());
}

} // namespace
