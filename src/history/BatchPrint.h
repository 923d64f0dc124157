#pragma once

#include "history/PrintLog.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The core of a batch print over the print log: which records pass the filter (date range,
// template, type), the per-record messages, and marking the printed records. Printing one
// waybill is the caller's: it opens the record's file as the current waybill and prints it.
struct BatchFilter
{
    QString strStartDate; // "%Y-%m-%d", optionally followed by a time
    QString strEndDate;
    QString strTemplate; // a template name, or "所有模板"
    QString strType;     // "未打印单据", "已打印单据" or "全部单据"
};

// A record that passed the filter.
struct BatchItem
{
    PrintLog::RecordRef ref;
    QString strFileName;
};

// A waybill that passed the filter but was not printed.
struct BatchSkipped
{
    QString strKey;
    QString strReason; // "date": its "Time" is no date; "print": it could not be printed;
                       // "printer": the printer did not take it (the batch stopped there)
    QString strMessage;
};

struct BatchResult
{
    // False when a filter date does not parse: nothing was looked at.
    bool bFilterOk = false;
    // The log exists but cannot be read: nothing was printed.
    bool bLogUnreadable = false;
    int nSelected = 0; // records that passed the filter, the ones skipped for a bad date aside
    QList<BatchItem> printed;
    QList<BatchSkipped> skipped;
    // The operator stopped the batch between two waybills.
    bool bStopped = false;
    // The printer could not take a job: the batch stopped at that waybill.
    bool bPrinterFault = false;
    // Every printed record reached the log as printed.
    bool bMarksWritten = true;
};

namespace BatchPrint {

inline const QString kAllTemplates = QStringLiteral("所有模板");

// 0 "未打印单据", 1 "已打印单据", 2 "全部单据", -1 any other text.
int TypeNumber(const QString& typeText);

// "yyyy-M-d" or "yyyy/M/d", optionally followed by "H:mm" or "H:mm:ss"; a date alone is its
// midnight. nullopt when the text is not such a date.
std::optional<QDateTime> ParseDate(const QString& text);

// What became of printing one waybill: an error text, empty when the job was accepted.
struct PrintAttempt
{
    PrintAttempt(QString error = {}, bool printerFault = false)
        : strError(std::move(error)), bPrinterFault(printerFault)
    {}
    QString strError;
    // The printer cannot take jobs (none, missing, refusing): every further waybill would fail
    // the same way, so the batch stops.
    bool bPrinterFault;
};

// Opens the waybill file (the record's "FileName") as the current waybill and prints it.
using PrintWaybill = std::function<PrintAttempt(const QString& fileName)>;
using AddMessage = std::function<void(const QString& message)>;
// Called before each waybill with its number (from 1), the number selected and its key;
// false stops the batch there.
using Progress = std::function<bool(int number, int total, const QString& key)>;

struct Options
{
    // The marks reach the log after this many printed waybills and at the end, so that a
    // crash in a long batch loses few of them. 0: only at the end.
    int nMarkEvery = 20;
    // False: nothing is marked; the caller marks result.printed itself.
    bool bMark = true;
};

// Runs the batch: every record of the log, oldest first, with "View" other than "0", a "Time"
// from start to end inclusive, the template (or all) and the type (or all) is printed and, when
// its job was accepted, marked "Print" "1". A record that cannot be printed keeps its mark and
// gets a message with its key; when the printer cannot take jobs the batch stops there, and
// the waybills printed before it stay marked. Nothing is printed when a filter date does not
// parse; a log that cannot be read prints nothing and is never written.
BatchResult RunBatch(const QString& programFolder, const BatchFilter& filter,
                     const PrintWaybill& print, const AddMessage& addMessage,
                     const Progress& progress = {}, const Options& options = {});

} // namespace BatchPrint
