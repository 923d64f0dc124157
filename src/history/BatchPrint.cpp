/*
 * Runs a batch print over the print log. RunBatch first parses both filter dates, then loads the
 * log read-only. Select picks the records in log order by "View", date range, template and printed
 * type. RunBatch then calls the caller's print for each record, reporting through addMessage and
 * progress. Accepted jobs collect as pending references, which PrintLog::MarkPrinted writes as
 * "Print" marks every nMarkEvery waybills and at the end. A printer fault stops the loop at once.
 */
#include "history/BatchPrint.h"

#include "history/PrintLog.h"
#include "templates/XmlFile.h"
#include "xml/XmlDocument.h"

#include <QFileInfo>
#include <QRegularExpression>

using XmlFile::Q;
using XmlFile::U16;

namespace BatchPrint {

int TypeNumber(const QString& typeText)
{
    if (typeText == u"未打印单据")
        return 0;
    if (typeText == u"已打印单据")
        return 1;
    if (typeText == u"全部单据")
        return 2;
    return -1;
}

std::optional<QDateTime> ParseDate(const QString& text)
{
    // The backreference \2 requires both date separators to match, so a dash followed by a slash
    // is rejected.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})([-/])(\d{1,2})\2(\d{1,2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    // Time groups that are absent capture empty text, which toInt turns into 0, so a date alone
    // becomes its midnight.
    const QTime time(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
    // Out-of-range parts, such as month 13 or minute 75, give an invalid date or time, which is
    // rejected like a non-match.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // A plain date and time, compared as such: no time zone, no daylight-saving gaps.
    return QDateTime(date, time, Qt::UTC);
}

namespace {

// The records that pass the filter, in log order. Records whose "Time" is no date are
// reported and skipped.
QList<BatchItem> Select(CXmlDocument& doc, const QDateTime& start, const QDateTime& end,
                        const BatchFilter& filter, const AddMessage& addMessage,
                        BatchResult& result)
{
    const int type = TypeNumber(filter.strType);
    const bool allTemplates = filter.strTemplate == kAllTemplates;
    QList<BatchItem> items;
    // The index counts every "String" child, hidden ones included, so it matches the position
    // MarkPrinted counts when it looks a record up.
    for (int index = 0; doc.FindChildElement(u"String"); ++index) {
        if (doc.GetChildAttribute(u"View") == u"0")
            continue;
        const QString key = Q(doc.GetChildAttribute(u"Key"));
        const auto date = ParseDate(Q(doc.GetChildAttribute(u"Time")));
        if (!date) {
            const QString message =
                QStringLiteral("打印标识为\"%1\"的单据时获得日期错误,请手动单独打印此单据.")
                    .arg(key);
            addMessage(message);
            result.skipped.append({key, QStringLiteral("date"), message});
            continue;
        }
        // Both ends are inclusive. Saves write "Time" as a date alone, which parses to midnight,
        // so an end date given without a time still includes the records of that day.
        if (*date < start || *date > end)
            continue;
        if (!allTemplates && Q(doc.GetChildAttribute(u"TemplateName")) != filter.strTemplate)
            continue;
        const int printed = XmlFile::LeadingInt(Q(doc.GetChildAttribute(u"Print")));
        // Type 2 passes every record; otherwise the leading number of "Print" must equal the type.
        if (printed != type && type != 2)
            continue;
        items.append({{index, key}, Q(doc.GetChildAttribute(u"FileName"))});
    }
    return items;
}

} // namespace

BatchResult RunBatch(const QString& programFolder, const BatchFilter& filter,
                     const PrintWaybill& print, const AddMessage& addMessage,
                     const Progress& progress, const Options& options)
{
    BatchResult result;
    const auto start = ParseDate(filter.strStartDate);
    if (!start) {
        addMessage(QStringLiteral("过滤设置中提取开始日期出错,请重新填写!"));
        return result;
    }
    const auto end = ParseDate(filter.strEndDate);
    if (!end) {
        addMessage(QStringLiteral("过滤设置中提取结束日期出错,请重新填写!"));
        return result;
    }
    result.bFilterOk = true;

    const QString path = PrintLog::LogPath(programFolder);
    CXmlDocument doc;
    // A missing log is not reported; only one that exists but cannot be loaded is.
    if (!XmlFile::Load(doc, path)) {
        if (QFileInfo::exists(path)) {
            result.bLogUnreadable = true;
            addMessage(QStringLiteral("单据记录文件无法读取,没有打印任何单据."));
        }
        return result;
    }
    // A log without a root element gives an empty result with bFilterOk set.
    if (!doc.FindElement())
        return result;
    const QList<BatchItem> items = Select(doc, *start, *end, filter, addMessage, result);
    result.nSelected = int(items.size());

    // Marks are written through the log's own update, each time reading the log afresh, so
    // that what others wrote meanwhile is kept; marks that could not be written wait for the
    // next write.
    QList<PrintLog::RecordRef> pending;
    // pending is cleared only when the write succeeds, so marks that fail are retried at the next
    // flush and again at the end.
    auto writeMarks = [&] {
        if (!pending.isEmpty() && PrintLog::MarkPrinted(programFolder, pending))
            pending.clear();
    };

    for (int i = 0; i < items.size(); ++i) {
        const BatchItem& item = items[i];
        // Progress is asked before each print. Stopping leaves the waybills already printed in
        // result.printed and still marked at the end.
        if (progress && !progress(i + 1, int(items.size()), item.ref.strKey)) {
            result.bStopped = true;
            break;
        }
        const PrintAttempt attempt = print(item.strFileName);
        if (!attempt.strError.isEmpty()) {
            const QString message = QStringLiteral("打印标识为\"%1\"的单据时出错,此单据未打印: %2")
                                        .arg(item.ref.strKey, attempt.strError);
            addMessage(message);
            result.skipped.append(
                {item.ref.strKey,
                 attempt.bPrinterFault ? QStringLiteral("printer") : QStringLiteral("print"),
                 message});
            if (attempt.bPrinterFault) {
                result.bPrinterFault = true;
                addMessage(
                    QStringLiteral("打印机不能接受打印作业,批量打印已停止,其余 %1 张单据没有打印.")
                        .arg(items.size() - i - 1));
                break;
            }
            continue;
        }
        result.printed.append(item);
        if (options.bMark) {
            pending.append(item.ref);
            // With nMarkEvery 20, marks are flushed at 20 and 40 pending, plus any left over at
            // the end.
            if (options.nMarkEvery > 0 && pending.size() >= options.nMarkEvery)
                writeMarks();
        }
    }
    if (options.bMark) {
        writeMarks();
        // With bMark false this stays at its default of true, since nothing was meant to be
        // written.
        result.bMarksWritten = pending.isEmpty();
        if (!result.bMarksWritten) {
            addMessage(QStringLiteral("单据记录文件无法写入,%1 张已打印的单据未能标为已打印.")
                           .arg(pending.size()));
        }
    }
    return result;
}

} // namespace BatchPrint
