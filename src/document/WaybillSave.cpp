/*
 * Saves waybill files and records each save in the print log. A never-saved waybill is named after
 * the local time as "yyyyMMddHHmmss". FreeNameTime steps forward one second at a time past names
 * already used by a file or a log key. SaveNewWaybill takes a name only by creating the file
 * exclusively, and moves to a later second when another writer got there first. Once a file is
 * written, RecordSaved adds or updates its log record, and FailureMessage turns a failed write's
 * error number into advice.
 */
#include "document/WaybillSave.h"

#include "history/PrintLog.h"
#include "templates/XmlFile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace WaybillSave {

namespace {

constexpr char kStampFormat[] = "yyyyMMddHHmmss";
// Names tried by one save before it gives up (every one of them taken meanwhile).
constexpr int kNameAttempts = 1000;

// The first time from now on whose standard name is free: no file and no log record.
QDateTime FreeNameTime(const QString& folder, const QSet<QString>& keys, const QDateTime& now)
{
    // The loop ends only at a free name. The keys are a snapshot taken by the caller. If the file
    // for a stamp ending in 05 exists, the stamp ending in 06 is tested next.
    for (QDateTime t = now;; t = t.addSecs(1)) {
        const QString key = t.toString(QLatin1String(kStampFormat));
        if (!keys.contains(key) && !QFileInfo::exists(folder + u'/' + key + QStringLiteral(".wbx")))
            return t;
    }
}

QString PathAt(const QString& folder, const QDateTime& t)
{
    return folder + u'/' + t.toString(QLatin1String(kStampFormat)) + QStringLiteral(".wbx");
}

WaybillSaveResult RecordSaved(const QString& programFolder, const QString& path,
                              const WaybillData& data, WaybillRecipient& recipient, int printed,
                              const QDate& today)
{
    WaybillSaveResult result;
    result.strPath = path;
    // This edits the caller's recipient in place, so the caller sees the same values the log
    // stores.
    recipient.strAddress.remove(QStringLiteral("\\n"));
    recipient.strPhone.replace(QStringLiteral("\\n"), QStringLiteral(" "));

    PrintLogRecord record;
    record.strTime = today.toString(QStringLiteral("yyyy-MM-dd"));
    record.strTemplateName = data.strTemplateName;
    record.strName = recipient.strName;
    record.strAddress = recipient.strAddress;
    record.strPhone = recipient.strPhone;
    record.strFileName = QFileInfo(path).absoluteFilePath();
    record.strView = QStringLiteral("1");
    record.strPrint = QString::number(printed);
    // KeyOfPath strips the folder and ".wbx", so a new waybill's key is its stamp, the same text
    // FreeNameTime checks against the log keys.
    record.strKey = PrintLog::KeyOfPath(path);

    // The file is already on disk in every branch, so the status is never FileNotWritten here;
    // only the log's outcome differs.
    switch (PrintLog::RecordSave(programFolder, record)) {
    case PrintLog::SaveRecordResult::Added:
        result.status = WaybillSaveStatus::Added;
        result.strMessage =
            QStringLiteral("成功保存了一个快递单据,如需修改可点击\"历史单据\"进行编辑.");
        break;
    case PrintLog::SaveRecordResult::Modified:
        result.status = WaybillSaveStatus::Modified;
        result.strMessage = QStringLiteral("成功修改了一个快递单据.");
        break;
    case PrintLog::SaveRecordResult::NotWritten:
        result.status = WaybillSaveStatus::LogNotWritten;
        result.strMessage =
            QStringLiteral("快递单据已保存,但单据记录文件无法读取或写入,此次保存未被记录.");
        break;
    }
    return result;
}

} // namespace

QString NewWaybillPath(const QString& programFolder, const QDateTime& now)
{
    const QString folder = XmlFile::DataPath(programFolder, QStringLiteral("UsersData"));
    return PathAt(folder, FreeNameTime(folder, PrintLog::Keys(programFolder), now));
}

WaybillSaveResult SaveWaybill(const QString& programFolder, const QString& path,
                              const WaybillData& data, WaybillRecipient& recipient, int printed,
                              const QDate& today)
{
    WaybillSaveResult failed;
    // On failure the result keeps its default FileNotWritten status and an empty message, and the
    // log is not touched.
    if (!WaybillFile::WriteFile(path, data, AtomicFile::Mode::Replace, &failed.nError)) {
        failed.strPath = path;
        return failed;
    }
    return RecordSaved(programFolder, path, data, recipient, printed, today);
}

WaybillSaveResult SaveNewWaybill(const QString& programFolder, const WaybillData& data,
                                 WaybillRecipient& recipient, int printed, const QDateTime& now)
{
    const QString folder = XmlFile::DataPath(programFolder, QStringLiteral("UsersData"));
    const QSet<QString> keys = PrintLog::Keys(programFolder);
    QDateTime t = now;
    WaybillSaveResult failed;
    // Each attempt takes the next name that is free by the snapshot and the folder. After
    // kNameAttempts lost races, the last path and EEXIST are returned.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        t = FreeNameTime(folder, keys, t);
        const QString path = PathAt(folder, t);
        failed.strPath = path;
        // The name is taken only by creating the file: a writer that lost the race to
        // another one (another window, dolvane-cli, another desk) moves on to the next name.
        if (WaybillFile::WriteFile(path, data, AtomicFile::Mode::CreateNew, &failed.nError))
            return RecordSaved(programFolder, path, data, recipient, printed, now.date());
        // Any error other than EEXIST ends the loop: only a name taken by another writer is worth
        // retrying.
        if (failed.nError != EEXIST)
            break;
        // The lost name now exists as a file; starting one second later avoids testing it again.
        t = t.addSecs(1);
    }
    return failed;
}

QString FailureMessage(const WaybillSaveResult& result)
{
    QString advice;
    // Error numbers not listed fall to the general advice about the folder existing and being
    // writable.
    switch (result.nError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        advice = QStringLiteral("磁盘空间不足,原有文件未被改动。");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        advice = QStringLiteral("文件或文件夹是只读的,原有文件未被改动。");
        break;
    default:
        advice = QStringLiteral("请检查文件夹是否存在以及是否可写。");
        break;
    }
    return QStringLiteral("无法保存文件 %1。\n").arg(QDir::toNativeSeparators(result.strPath)) +
           advice;
}

} // namespace WaybillSave
