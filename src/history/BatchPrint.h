#pragma once

#include <QDateTime>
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

namespace BatchPrint {

inline const QString kAllTemplates = QStringLiteral("所有模板");

// 0 "未打印单据", 1 "已打印单据", 2 "全部单据", -1 any other text.
int TypeNumber(const QString& typeText);

// "yyyy-M-d" or "yyyy/M/d", optionally followed by "H:mm" or "H:mm:ss"; a date alone is its
// midnight. nullopt when the text is not such a date.
std::optional<QDateTime> ParseDate(const QString& text);

// Opens the waybill file (the record's "FileName") as the current waybill and prints it;
// false when the file could not be opened or printed.
using PrintWaybill = std::function<bool(const QString& fileName)>;
using AddMessage = std::function<void(const QString& message)>;

// Runs the batch: every record of the log, oldest first, with "View" other than "0", a
// "Time" from start to end inclusive, the template (or all) and the type (or all) is printed
// and marked "Print" "1"; the log is written once at the end. A record whose waybill file
// cannot be read is not printed and not marked; it gets a message with its key. False, with
// a message and nothing printed, when a filter date does not parse; true otherwise. A log
// that cannot be read prints nothing and is never written.
bool RunBatch(const QString& programFolder, const BatchFilter& filter, const PrintWaybill& print,
              const AddMessage& addMessage);

} // namespace BatchPrint
