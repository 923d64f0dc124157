#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The print log "UsersLog/PrintLog.xml": one "String" record per saved waybill, oldest first,
// under the root "PrintLog" (readers take the first top-level element whatever its name).
// A record is keyed by "Key", the waybill file's name without folder and ".wbx" (for the
// standard name the 14-digit time stamp); every lookup takes the first record with an equal
// key. "View" "0" deletes a record from the history; "Print" "1"/"0" is printed/unprinted.
//
// Every operation reads the file afresh and writes it back whole and atomically; a log that
// exists but cannot be read or parsed is never written over. Every change below (UpdateRecord
// and what builds on it, MarkPrinted, ClearAll, RecordSave) holds the log's advisory lock from
// reading to writing, so writers in several processes, also on desks sharing a network
// folder, never lose each other's changes. Whoever changes the log goes through them. A
// writer that cannot get the lock within a few seconds changes nothing and says so.
struct PrintLogRecord
{
    QString strTime;         // "Time": date of the first save, "%Y-%m-%d"
    QString strTemplateName; // "TemplateName"
    QString strName;         // "Name": recipient name
    QString strAddress;      // "Address"
    QString strPhone;        // "Phone"
    QString strFileName;     // "FileName": full path of the waybill file
    QString strView;         // "View"
    QString strPrint;        // "Print"
    QString strKey;          // "Key"
};

namespace PrintLog {

QString LogPath(const QString& programFolder);

// The key of a waybill file path: every ".wbx" removed, then the part after the last "/" or
// "\".
QString KeyOfPath(const QString& path);

// "<Time> 模板:<TemplateName> 姓名:<Name> 地址:<Address> 电话:<Phone> 标识:<Key>".
QString HistoryLine(const PrintLogRecord& record);
// The key a history line ends with: the text after its last "标识:" (the last 14 characters,
// or the whole line when shorter, for a line without one). Keys of waybills saved under their
// own name have any length.
QString KeyOfLine(const QString& line);

enum class HistoryList { None, Printed, Unprinted };
// Printed: "View" "1" and "Print" "1"; unprinted: "View" "1" and "Print" "0"; else none.
HistoryList ListOf(const PrintLogRecord& record);

// The history lines of one list, oldest first; empty when the log is missing or unreadable.
QStringList HistoryLines(const QString& programFolder, HistoryList list);

// Every record, oldest first; empty when the log is missing or unreadable.
QList<PrintLogRecord> Records(const QString& programFolder);
// Visits every record, oldest first, without holding them all; false, visiting none, when
// the log is missing or cannot be read or parsed.
bool ForEachRecord(const QString& programFolder,
                   const std::function<void(const PrintLogRecord&)>& visit);

std::optional<PrintLogRecord> FindRecord(const QString& programFolder, const QString& key);
// Every key in the log.
QSet<QString> Keys(const QString& programFolder);

// Sets one attribute of the first record with the key and writes the log; false (nothing
// written) when no record matches or the log cannot be read.
bool UpdateRecord(const QString& programFolder, const QString& key, const QString& attribute,
                  const QString& value);
// Delete a history line ("View" "0") and mark it printed or unprinted ("Print").
bool DeleteLine(const QString& programFolder, const QString& line);
bool MarkLine(const QString& programFolder, const QString& line, bool printed);

// One record of the log: its position among the "String" records and its key.
struct RecordRef
{
    int nIndex = -1;
    QString strKey;
};
// Sets "Print" "1" on each record and writes the log once: the record at the position when its
// key is still the same, else the first record with the key (records not found are left out).
// False when the log cannot be read or written.
bool MarkPrinted(const QString& programFolder, const QList<RecordRef>& records);

// Resets the log to the declaration line and an empty "PrintLog" root (the "UsersLog" folder
// is created when missing).
bool ClearAll(const QString& programFolder);

enum class SaveRecordResult { Added, Modified, NotWritten };
// Records a waybill save. A record with record.strKey gets "TemplateName", "Name", "Address",
// "Phone" and "Print" (Modified); otherwise a new record is added last with "Time",
// "TemplateName", "Name", "Address", "Phone", "FileName", "View", "Print", "Key" in that
// order (Added). A missing log is first created as ClearAll does. NotWritten when the log
// exists but cannot be read or parsed, or cannot be written.
SaveRecordResult RecordSave(const QString& programFolder, const PrintLogRecord& record);

// Adds each record whose key has no record yet, as RecordSave adds a new one, in one write.
// The number added (0 when nothing could be written).
int AddMissingRecords(const QString& programFolder, const QList<PrintLogRecord>& records);

} // namespace PrintLog
