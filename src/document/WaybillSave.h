#pragma once

#include "document/WaybillFile.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The core of saving a waybill: the ".wbx" file is written, then its print log record is
// added (first save) or updated (every later save of the same file).
struct WaybillRecipient
{
    QString strName;    // recipient field with role 1
    QString strPhone;   // role 2
    QString strAddress; // role 3
};

enum class WaybillSaveStatus {
    Added,          // file written, new log record
    Modified,       // file written, existing record updated
    LogNotWritten,  // file written; the log exists but could not be read, or not be written
    FileNotWritten, // nothing written; the log is not touched
};

struct WaybillSaveResult
{
    WaybillSaveStatus status = WaybillSaveStatus::FileNotWritten;
    QString strMessage; // for the message window; empty for FileNotWritten
    QString strPath;    // the waybill file written, or that could not be written
    int nError = 0;     // FileNotWritten: the error number of the failed step
};

namespace WaybillSave {

// The path of a never-saved waybill: "UsersData/" + local time as "yyyyMMddHHmmss" + ".wbx".
// When that name is taken by a file or by a print log record, the next free second is used,
// so two waybills saved within one second keep their own files and records.
QString NewWaybillPath(const QString& programFolder, const QDateTime& now);

// Saves a never-saved waybill under the name NewWaybillPath gives. The name is taken by
// creating the file exclusively; when another writer created it first, the next free name
// is taken, so two writers never share a file. The path is in the result.
WaybillSaveResult SaveNewWaybill(const QString& programFolder, const WaybillData& data,
                                 WaybillRecipient& recipient, int printed, const QDateTime& now);

// Writes data to path and records the save in the print log with the given printed flag and
// today's date. The recipient's phone has every "\n" sequence replaced by a blank and the
// address every "\n" removed, in place, as the log records them.
WaybillSaveResult SaveWaybill(const QString& programFolder, const QString& path,
                              const WaybillData& data, WaybillRecipient& recipient, int printed,
                              const QDate& today);

// The operator's message for a waybill file that could not be written: the file, then what
// to do about the error (a full disk, a read-only file or folder, anything else).
QString FailureMessage(const WaybillSaveResult& result);

} // namespace WaybillSave
