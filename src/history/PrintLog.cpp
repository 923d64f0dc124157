#include "history/PrintLog.h"

#include "templates/XmlFile.h"
#include "xml/XmlDocument.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using XmlFile::Q;
using XmlFile::U16;

namespace PrintLog {

namespace {

constexpr char16_t kString[] = u"String";
constexpr qsizetype kKeyLength = 14;
const QString kKeyMark = QStringLiteral("标识:");

PrintLogRecord ReadChild(const CXmlDocument& doc)
{
    PrintLogRecord r;
    r.strTime = Q(doc.GetChildAttribute(u"Time"));
    r.strTemplateName = Q(doc.GetChildAttribute(u"TemplateName"));
    r.strName = Q(doc.GetChildAttribute(u"Name"));
    r.strAddress = Q(doc.GetChildAttribute(u"Address"));
    r.strPhone = Q(doc.GetChildAttribute(u"Phone"));
    r.strFileName = Q(doc.GetChildAttribute(u"FileName"));
    r.strView = Q(doc.GetChildAttribute(u"View"));
    r.strPrint = Q(doc.GetChildAttribute(u"Print"));
    r.strKey = Q(doc.GetChildAttribute(u"Key"));
    return r;
}

// Selects the first record with the key as the child position. The root must be selected.
bool FindChild(CXmlDocument& doc, const QString& key)
{
    const std::u16string wanted = U16(key);
    while (doc.FindChildElement(kString)) {
        if (doc.GetChildAttribute(u"Key") == wanted)
            return true;
    }
    return false;
}

// A new, empty log in memory: the declaration line and the root "PrintLog".
void NewLog(CXmlDocument& doc)
{
    doc.SetDocumentText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    doc.AddElement(u"PrintLog");
    doc.ResetPosition();
}

// How long a writer waits for another one to finish with the log before it gives up.
constexpr int kLockWaitMs = 10000;

// The log's lock: a write lock on "PrintLog.xml.lock" beside the log, held while it lives.
// The lock file is never replaced (the log is, by every atomic write), so every writer locks
// the same file. fcntl locks reach the server of a network folder (NFS, SMB); open file
// description locks also keep two writers in one process apart, and a closed descriptor
// elsewhere in the process cannot drop them.
class LogLock
{
public:
    explicit LogLock(const QString& programFolder)
    {
        // The folder ships with the program, but a missing one is no reason to lose the log.
        QDir().mkpath(XmlFile::DataPath(programFolder, QStringLiteral("UsersLog")));
        const QByteArray path = QFile::encodeName(LogPath(programFolder) + QStringLiteral(".lock"));
        // Whoever may write the log's folder may take its lock: a lock file made by one user
        // of a shared folder is opened for writing by the others too.
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            ::fchmod(m_fd, 0666);
        else if (errno == EEXIST)
            m_fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (m_fd < 0)
            return;
        QDeadlineTimer deadline(kLockWaitMs);
        int pause = 1;
        while (!TryLock()) {
            if ((errno != EAGAIN && errno != EACCES && errno != EINTR) || deadline.hasExpired()) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            QThread::msleep(pause);
            pause = std::min(pause * 2, 50);
        }
    }
    ~LogLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    LogLock(const LogLock&) = delete;
    LogLock& operator=(const LogLock&) = delete;

    bool held() const { return m_fd >= 0; }

private:
    bool TryLock()
    {
        struct flock lock
        {
        };
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(m_fd, F_OFD_SETLK, &lock) == 0)
            return true;
        // A kernel or file system without description locks: the classic process lock.
        return errno == EINVAL && ::fcntl(m_fd, F_SETLK, &lock) == 0;
    }

    int m_fd = -1;
};

// Adds the record as the root's last child, attributes in the order of a first save.
bool AddRecord(CXmlDocument& doc, const PrintLogRecord& record)
{
    if (!XmlFile::AddLastChild(doc, kString))
        return false;
    doc.SetAttribute(u"Time", U16(record.strTime));
    doc.SetAttribute(u"TemplateName", U16(record.strTemplateName));
    doc.SetAttribute(u"Name", U16(record.strName));
    doc.SetAttribute(u"Address", U16(record.strAddress));
    doc.SetAttribute(u"Phone", U16(record.strPhone));
    doc.SetAttribute(u"FileName", U16(record.strFileName));
    doc.SetAttribute(u"View", U16(record.strView));
    doc.SetAttribute(u"Print", U16(record.strPrint));
    doc.SetAttribute(u"Key", U16(record.strKey));
    doc.LeaveElement(); // the root is current again
    return true;
}

enum class Missing { Fail, Begin };

// Every change of the log goes through here: under the lock, the log is read afresh, edit
// changes it with the root selected, and it is written back when edit returns true. A log
// that exists but cannot be read or parsed is never written over; with Missing::Begin a
// missing or empty one is begun afresh (an empty file holds nothing to lose).
bool EditLog(const QString& programFolder, Missing missing,
             const std::function<bool(CXmlDocument&)>& edit)
{
    const LogLock lock(programFolder);
    if (!lock.held())
        return false;
    const QString path = LogPath(programFolder);
    CXmlDocument doc;
    const QFileInfo info(path);
    if (missing == Missing::Begin && (!info.exists() || info.size() == 0))
        NewLog(doc);
    else if (!XmlFile::Load(doc, path))
        return false;
    if (!doc.FindElement() || !edit(doc))
        return false;
    return XmlFile::Save(doc, path);
}

} // namespace

QString LogPath(const QString& programFolder)
{
    return XmlFile::DataPath(programFolder, QStringLiteral("UsersLog/PrintLog.xml"));
}

QString KeyOfPath(const QString& path)
{
    const QString name = QString(path).remove(QStringLiteral(".wbx"));
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return name.mid(cut + 1);
}

QString HistoryLine(const PrintLogRecord& r)
{
    return r.strTime + QStringLiteral(" 模板:") + r.strTemplateName + QStringLiteral(" 姓名:") +
           r.strName + QStringLiteral(" 地址:") + r.strAddress + QStringLiteral(" 电话:") +
           r.strPhone + u' ' + kKeyMark + r.strKey;
}

QString KeyOfLine(const QString& line)
{
    const qsizetype mark = line.lastIndexOf(kKeyMark);
    if (mark >= 0)
        return line.mid(mark + kKeyMark.size());
    return line.right(kKeyLength);
}

HistoryList ListOf(const PrintLogRecord& record)
{
    if (record.strView != u"1")
        return HistoryList::None;
    if (record.strPrint == u"1")
        return HistoryList::Printed;
    if (record.strPrint == u"0")
        return HistoryList::Unprinted;
    return HistoryList::None;
}

QStringList HistoryLines(const QString& programFolder, HistoryList list)
{
    QStringList lines;
    if (list == HistoryList::None)
        return lines;
    for (const PrintLogRecord& record : Records(programFolder)) {
        if (ListOf(record) == list)
            lines.append(HistoryLine(record));
    }
    return lines;
}

QList<PrintLogRecord> Records(const QString& programFolder)
{
    QList<PrintLogRecord> records;
    ForEachRecord(programFolder, [&](const PrintLogRecord& r) { records.append(r); });
    return records;
}

bool ForEachRecord(const QString& programFolder,
                   const std::function<void(const PrintLogRecord&)>& visit)
{
    CXmlDocument doc;
    if (!XmlFile::Load(doc, LogPath(programFolder)))
        return false;
    if (doc.FindElement()) {
        while (doc.FindChildElement(kString))
            visit(ReadChild(doc));
    }
    return true;
}

std::optional<PrintLogRecord> FindRecord(const QString& programFolder, const QString& key)
{
    CXmlDocument doc;
    XmlFile::Load(doc, LogPath(programFolder));
    if (!doc.FindElement() || !FindChild(doc, key))
        return std::nullopt;
    return ReadChild(doc);
}

QSet<QString> Keys(const QString& programFolder)
{
    QSet<QString> keys;
    for (const PrintLogRecord& record : Records(programFolder))
        keys.insert(record.strKey);
    return keys;
}

bool UpdateRecord(const QString& programFolder, const QString& key, const QString& attribute,
                  const QString& value)
{
    return EditLog(programFolder, Missing::Fail, [&](CXmlDocument& doc) {
        return FindChild(doc, key) && doc.SetChildAttribute(U16(attribute), U16(value));
    });
}

bool DeleteLine(const QString& programFolder, const QString& line)
{
    return UpdateRecord(programFolder, KeyOfLine(line), QStringLiteral("View"),
                        QStringLiteral("0"));
}

bool MarkLine(const QString& programFolder, const QString& line, bool printed)
{
    return UpdateRecord(programFolder, KeyOfLine(line), QStringLiteral("Print"),
                        printed ? QStringLiteral("1") : QStringLiteral("0"));
}

bool MarkPrinted(const QString& programFolder, const QList<RecordRef>& records)
{
    bool nothingToMark = false;
    const bool written = EditLog(programFolder, Missing::Fail, [&](CXmlDocument& doc) {
        // The keys by position first; another writer may have changed the log since the
        // caller read it, so a position whose key differs falls back to the key.
        QStringList keys;
        while (doc.FindChildElement(kString))
            keys.append(Q(doc.GetChildAttribute(u"Key")));
        QSet<qsizetype> wanted;
        for (const RecordRef& ref : records) {
            qsizetype index = ref.nIndex;
            if (index < 0 || index >= keys.size() || keys[index] != ref.strKey)
                index = keys.indexOf(ref.strKey);
            if (index >= 0)
                wanted.insert(index);
        }
        if (wanted.isEmpty()) {
            nothingToMark = true;
            return false;
        }
        doc.ResetChildPosition();
        for (qsizetype index = 0; doc.FindChildElement(kString); ++index) {
            if (wanted.contains(index))
                doc.SetChildAttribute(u"Print", u"1");
        }
        return true;
    });
    return written || nothingToMark;
}

bool ClearAll(const QString& programFolder)
{
    const LogLock lock(programFolder);
    CXmlDocument doc;
    NewLog(doc);
    return lock.held() && XmlFile::Save(doc, LogPath(programFolder));
}

SaveRecordResult RecordSave(const QString& programFolder, const PrintLogRecord& record)
{
    SaveRecordResult result = SaveRecordResult::Modified;
    const bool written = EditLog(programFolder, Missing::Begin, [&](CXmlDocument& doc) {
        if (FindChild(doc, record.strKey)) {
            doc.SetChildAttribute(u"TemplateName", U16(record.strTemplateName));
            doc.SetChildAttribute(u"Name", U16(record.strName));
            doc.SetChildAttribute(u"Address", U16(record.strAddress));
            doc.SetChildAttribute(u"Phone", U16(record.strPhone));
            doc.SetChildAttribute(u"Print", U16(record.strPrint));
            return true;
        }
        result = SaveRecordResult::Added;
        return AddRecord(doc, record);
    });
    return written ? result : SaveRecordResult::NotWritten;
}

int AddMissingRecords(const QString& programFolder, const QList<PrintLogRecord>& records)
{
    if (records.isEmpty())
        return 0;
    int added = 0;
    const bool written = EditLog(programFolder, Missing::Begin, [&](CXmlDocument& doc) {
        for (const PrintLogRecord& record : records) {
            doc.ResetChildPosition();
            if (FindChild(doc, record.strKey))
                continue;
            if (!AddRecord(doc, record))
                return false;
            ++added;
        }
        return added > 0;
    });
    return written ? added : 0;
}

} // namespace PrintLog
