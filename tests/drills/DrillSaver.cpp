// dolvane-drill: drives the program's own save functions for the drills in scripts/drills.
//
//   dolvane-drill save FOLDER JOURNAL [--seconds S] [--count N] [--seed N] [--tag T]
//       Saves waybills into the program folder FOLDER in a loop: new ones under the standard
//       name, and re-saves of those this tag saved before. Before each save the journal gets
//       "try <path or NEW> <hash>", after it "ok <path> <hash> <status>" or "fail ...". Every
//       line is written straight to the file, so a SIGKILL loses none that was written.
//   dolvane-drill hostile DIR
//       Writes hostile and extreme waybill files into DIR (see HostileFiles).
//   dolvane-drill read FILE
//       Reads a waybill file: exit code 0 read, 1 cannot open, 2 damaged.
//   dolvane-drill log FOLDER N
//       Writes a print log of N records into the program folder FOLDER, records with Chinese
//       text and records in ASCII by turns.
//   dolvane-drill peak-rss COMMAND [ARG...]
//       Runs the command and prints its exit code and its peak resident memory in kB.
//   dolvane-drill check FOLDER [--repair] JOURNAL...
//       Checks the folder against the journals: the log and every waybill parse; every file
//       holds the last reported save or the save that was under way when a run ended; every
//       reported save has its log record with the recipient it was saved with; no two
//       writers shared a file (a journal may also come from another writer, such as
//       dolvane-cli, with "ok <path> <hash> logged" lines: those records are only looked
//       for). --repair first does what the program's start-up does and then
//       also checks that no temporary file is left and every waybill has its record.
#include "document/WaybillSave.h"
#include "history/PrintLog.h"
#include "history/PrintLogRepair.h"
#include "templates/XmlFile.h"
#include "xml/AtomicFile.h"
#include "xml/XmlDocument.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString HashOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex())
        .left(16);
}

// A journal written line by line with write(2): a line is in the file once the call returns.
class Journal
{
public:
    explicit Journal(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644))
    {}
    ~Journal() { ::close(m_fd); }
    bool ok() const { return m_fd >= 0; }
    void line(const QString& text)
    {
        const QByteArray bytes = (text + u'\n').toUtf8();
        if (::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            std::perror("journal");
    }

private:
    int m_fd;
};

struct Event
{
    QString kind; // try, ok, fail
    QString path; // NEW for a new waybill's try
    QString hash;
    QString status;
};

QList<Event> ReadJournal(const QString& path)
{
    QList<Event> events;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return events;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QStringList f = QString::fromUtf8(raw).split(u' ');
        if (f.size() >= 3)
            events.append({f[0], f[1], f[2], f.value(3)});
    }
    return events;
}

WaybillData RandomWaybill(QRandomGenerator& rng)
{
    WaybillData data{QStringLiteral("drill.png"),
                     QStringLiteral("演练"),
                     int(rng.bounded(3000)),
                     int(rng.bounded(3000)),
                     {}};
    const int n = int(rng.bounded(1, 30));
    for (int i = 0; i < n; ++i) {
        // Mostly short values, now and then a long one, so files differ in size.
        const int length = rng.bounded(10) == 0 ? int(rng.bounded(4000)) : int(rng.bounded(40));
        data.arrValues.append(QString(length, QChar(u'一' + rng.bounded(2000))));
    }
    return data;
}

int Save(const QString& folder, const QString& journalPath, const QStringList& options)
{
    double seconds = 0;
    int count = 0;
    quint32 seed = quint32(::getpid());
    QString tag = QStringLiteral("A");
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == QLatin1String("--seconds"))
            seconds = options[i + 1].toDouble();
        else if (options[i] == QLatin1String("--count"))
            count = options[i + 1].toInt();
        else if (options[i] == QLatin1String("--seed"))
            seed = options[i + 1].toUInt();
        else if (options[i] == QLatin1String("--tag"))
            tag = options[i + 1];
    }
    // The paths this tag saved before, in earlier runs too: those it may re-save.
    QStringList own;
    for (const Event& e : ReadJournal(journalPath)) {
        if (e.kind == QLatin1String("ok") && !own.contains(e.path))
            own.append(e.path);
    }
    Journal journal(journalPath);
    if (!journal.ok())
        return 2;
    QRandomGenerator rng(seed);
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    int saves = 0;
    int failures = 0;
    for (int i = 0; (count > 0 && i < count) || (seconds > 0 && !deadline.hasExpired()); ++i) {
        const WaybillData data = RandomWaybill(rng);
        const QString hash = HashOf(WaybillFile::ToBytes(data));
        const bool resave = !own.isEmpty() && rng.bounded(5) < 2;
        const QString path = resave ? own[rng.bounded(int(own.size()))] : QString();
        journal.line(QStringLiteral("try %1 %2").arg(resave ? path : QStringLiteral("NEW"), hash));
        // The recipient's name carries the content's hash, so the log record can be matched
        // with the file.
        WaybillRecipient recipient{hash, tag, QString::number(i)};
        const WaybillSaveResult r =
            resave
                ? WaybillSave::SaveWaybill(folder, path, data, recipient, 0, QDate::currentDate())
                : WaybillSave::SaveNewWaybill(folder, data, recipient, 0,
                                              QDateTime::currentDateTime());
        static const char* const kStatus[] = {"added", "modified", "lognotwritten", "failed"};
        const QString status = QString::fromLatin1(kStatus[int(r.status)]);
        if (r.status == WaybillSaveStatus::FileNotWritten) {
            ++failures;
            journal.line(QStringLiteral("fail %1 %2 %3").arg(r.strPath, hash, status));
            continue;
        }
        ++saves;
        journal.line(QStringLiteral("ok %1 %2 %3").arg(r.strPath, hash, status));
        if (!resave)
            own.append(r.strPath);
    }
    std::printf("%s: %d saves reported, %d failures reported\n", qPrintable(tag), saves, failures);
    return 0;
}

int Check(const QString& folder, bool repair, const QStringList& journals)
{
    int faults = 0;
    const auto fault = [&](const QString& text) {
        if (++faults <= 20)
            std::printf("FAULT: %s\n", qPrintable(text));
    };
    if (repair) {
        for (const QString& line : PrintLogRepair::AtStartup(folder, QDateTime::currentDateTime()))
            std::printf("start-up: %s\n", qPrintable(line));
    }

    // What each path may hold: its last reported save, or a save under way when a run ended
    // (for a new waybill, any such save).
    QHash<QString, QString> lastOk;       // path → hash
    QHash<QString, QString> lastOkStatus; // path → status
    QHash<QString, QString> owner;        // path → the journal that created it
    QHash<QString, QSet<QString>> pending;
    QSet<QString> pendingNew;
    int reported = 0;
    int failed = 0;
    for (const QString& journalPath : journals) {
        const QList<Event> events = ReadJournal(journalPath);
        for (qsizetype i = 0; i < events.size(); ++i) {
            const Event& e = events[i];
            if (e.kind == QLatin1String("ok")) {
                ++reported;
                lastOk[e.path] = e.hash;
                lastOkStatus[e.path] = e.status;
                pending.remove(e.path);
                if (e.status == QLatin1String("added") || !owner.contains(e.path)) {
                    if (owner.contains(e.path) && owner[e.path] != journalPath)
                        fault(QStringLiteral("%1 created by two writers").arg(e.path));
                    owner[e.path] = journalPath;
                }
            } else if (e.kind == QLatin1String("fail")) {
                ++failed;
            } else if (e.kind == QLatin1String("try")) {
                const bool ended = i + 1 < events.size() && events[i + 1].kind != u"try";
                if (!ended)
                    (e.path == u"NEW" ? pendingNew : pending[e.path]).insert(e.hash);
            }
        }
    }

    CXmlDocument log;
    if (!XmlFile::Load(log, PrintLog::LogPath(folder)))
        fault(QStringLiteral("the print log does not parse"));
    QHash<QString, PrintLogRecord> records;
    for (const PrintLogRecord& r : PrintLog::Records(folder)) {
        if (records.contains(r.strKey))
            fault(QStringLiteral("two records with the key %1").arg(r.strKey));
        records.insert(r.strKey, r);
    }

    const QDir data(XmlFile::DataPath(folder, QStringLiteral("UsersData")));
    int files = 0;
    for (const QFileInfo& file : data.entryInfoList({QStringLiteral("*.wbx")}, QDir::Files)) {
        ++files;
        const QString path = file.absoluteFilePath();
        WaybillData content;
        if (WaybillFile::ReadFile(path, content) != WaybillFile::ReadResult::Ok) {
            fault(QStringLiteral("%1 does not parse").arg(path));
            continue;
        }
        const QString hash = HashOf(WaybillFile::ToBytes(content));
        const bool known = lastOk.value(path) == hash || pending.value(path).contains(hash) ||
                           (!lastOk.contains(path) && pendingNew.contains(hash));
        if (!known)
            fault(QStringLiteral("%1 holds neither its last reported save nor one under way")
                      .arg(path));
        const QString key = PrintLog::KeyOfPath(path);
        if (records.contains(key)) {
            // A record updated by a reported save names the content it was saved with.
            const QString status = lastOkStatus.value(path);
            if (lastOk.value(path) == hash && (status == u"added" || status == u"modified") &&
                records[key].strName != hash)
                fault(QStringLiteral("the record of %1 lost its last update").arg(path));
        } else if (repair || (lastOk.contains(path) && lastOkStatus[path] != u"lognotwritten")) {
            fault(QStringLiteral("%1 has no log record").arg(path));
        }
    }
    for (auto it = lastOk.cbegin(); it != lastOk.cend(); ++it) {
        if (!QFile::exists(it.key()))
            fault(QStringLiteral("reported save %1 is missing").arg(it.key()));
    }
    if (repair) {
        const char* const folders[] = {"", "UsersData", "UsersLog"};
        for (const char* sub : folders) {
            const QDir dir(XmlFile::DataPath(folder, QString::fromLatin1(sub)));
            for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
                if (AtomicFile::IsTemporaryName(QFile::encodeName(name).toStdString()))
                    fault(QStringLiteral("temporary file %1 left").arg(name));
            }
        }
    }
    std::printf("checked: %d waybill files, %lld log records, %d saves reported, %d failures "
                "reported, %d faults\n",
                files, static_cast<long long>(records.size()), reported, failed, faults);
    return faults == 0 ? 0 : 1;
}

// Files that cost a careless reader memory many times their size, and the largest ones a
// waybill may be.
int HostileFiles(const QString& dir)
{
    const QByteArray header = QByteArray::fromHex("fffeff00fffeff000000000000000000");
    const auto write = [&](const char* name, const QByteArray& bytes, qint64 size = 0) {
        QFile file(dir + u'/' + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            (size > 0 && !file.resize(size))) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return false;
        }
        return true;
    };
    // A value count as large as the bytes left, each value an empty 8-bit string of one byte.
    const auto emptyValues = [&](qint64 size) {
        const quint32 n = quint32(size - header.size() - 6);
        QByteArray bytes = header + QByteArray::fromHex("ffff");
        for (int i = 0; i < 4; ++i)
            bytes.append(char((n >> (8 * i)) & 0xFF));
        return bytes + QByteArray(qsizetype(n), '\0');
    };
    // The largest count a waybill may have, each value one 8-bit character.
    QByteArray most = header + QByteArray::fromHex("ffff");
    most.append(QByteArray::fromHex("ffff0000"));
    for (int i = 0; i < 65535; ++i)
        most.append("\x01x", 2);
    // One long UTF-16 value close to the largest file.
    WaybillData big{
        QStringLiteral("a.png"), QStringLiteral("a"), 1, 1, {QString(30 << 20, u'\u4e00')}};
    return write("empty-values-10M.wbx", emptyValues(10 << 20)) &&
                   write("empty-values-50M.wbx", emptyValues(50 << 20)) &&
                   write("sparse-1G.wbx", emptyValues(1 << 16), qint64(1) << 30) &&
                   write("most-values.wbx", most) &&
                   write("long-value-60M.wbx", WaybillFile::ToBytes(big)) &&
                   write("small.wbx", WaybillFile::ToBytes(WaybillData{"a.png", "a", 1, 1, {"v"}}))
               ? 0
               : 1;
}

int LargeLog(const QString& folder, int count)
{
    if (!QDir().mkpath(folder + QStringLiteral("/UsersLog")))
        return 1;
    QFile file(PrintLog::LogPath(folder));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PrintLog>\r\n");
    for (int i = 0; i < count; ++i) {
        const QString key = QStringLiteral("2010%1").arg(i, 10, 10, QLatin1Char('0'));
        const QString text =
            i % 2 ? QStringLiteral("TemplateName=\"EMS Express\" Name=\"Zhang San %1\" "
                                   "Address=\"No. %1 Zhongguancun Street, Haidian, Beijing\"")
                        .arg(i)
                  : QStringLiteral("TemplateName=\"EMS快递\" Name=\"张三%1\" "
                                   "Address=\"北京市海淀区中关村大街%1号院三号楼二单元\"")
                        .arg(i);
        file.write(QStringLiteral("<String Time=\"2010-05-%1 10:11:12\" %2 Phone=\"139%3\" "
                                  "FileName=\"%4/UsersData/%5.wbx\" View=\"1\" Print=\"%6\" "
                                  "Key=\"%5\"/>\r\n")
                       .arg(10 + i % 20)
                       .arg(text)
                       .arg(i, 8, 10, QLatin1Char('0'))
                       .arg(folder, key)
                       .arg(i % 2)
                       .toUtf8());
    }
    file.write("</PrintLog>\r\n");
    return file.flush() ? 0 : 1;
}

int PeakRss(const QStringList& command)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<QByteArray> args;
        for (const QString& a : command)
            args.push_back(QFile::encodeName(a));
        std::vector<char*> argv;
        for (QByteArray& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return 2;
    std::printf("%d %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                usage.ru_maxrss);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 3 && args[0] == QLatin1String("save"))
        return Save(args[1], args[2], args.mid(3));
    if (args.size() == 2 && args[0] == QLatin1String("hostile"))
        return HostileFiles(args[1]);
    if (args.size() == 3 && args[0] == QLatin1String("log"))
        return LargeLog(args[1], args[2].toInt());
    if (args.size() >= 2 && args[0] == QLatin1String("peak-rss"))
        return PeakRss(args.mid(1));
    if (args.size() == 2 && args[0] == QLatin1String("read")) {
        WaybillData data;
        return int(WaybillFile::ReadFile(args[1], data));
    }
    if (args.size() >= 3 && args[0] == QLatin1String("check")) {
        const QString folder = args[1];
        args = args.mid(2);
        const bool repair = args.removeAll(QStringLiteral("--repair")) > 0;
        return Check(folder, repair, args);
    }
    std::fprintf(stderr, "usage: dolvane-drill save FOLDER JOURNAL [--seconds S] [--count N] "
                         "[--seed N] [--tag T]\n"
                         "       dolvane-drill check FOLDER [--repair] JOURNAL...\n"
                         "       dolvane-drill hostile DIR | read FILE | log FOLDER N | "
                         "peak-rss COMMAND...\n");
    return 2;
}
