#include "history/BatchPrint.h"

#include "document/WaybillFile.h"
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
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})([-/])(\d{1,2})\2(\d{1,2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    const QTime time(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // A plain date and time, compared as such: no time zone, no daylight-saving gaps.
    return QDateTime(date, time, Qt::UTC);
}

bool RunBatch(const QString& programFolder, const BatchFilter& filter, const PrintWaybill& print,
              const AddMessage& addMessage)
{
    const auto start = ParseDate(filter.strStartDate);
    if (!start) {
        addMessage(QStringLiteral("过滤设置中提取开始日期出错,请重新填写!"));
        return false;
    }
    const auto end = ParseDate(filter.strEndDate);
    if (!end) {
        addMessage(QStringLiteral("过滤设置中提取结束日期出错,请重新填写!"));
        return false;
    }
    const int type = TypeNumber(filter.strType);
    const bool allTemplates = filter.strTemplate == kAllTemplates;

    const QString path = PrintLog::LogPath(programFolder);
    CXmlDocument doc;
    if (!XmlFile::Load(doc, path)) {
        if (QFileInfo::exists(path))
            addMessage(QStringLiteral("单据记录文件无法读取,没有打印任何单据."));
        return true;
    }
    if (!doc.FindElement())
        return true;

    while (doc.FindChildElement(u"String")) {
        if (doc.GetChildAttribute(u"View") == u"0")
            continue;
        const QString key = Q(doc.GetChildAttribute(u"Key"));
        const auto date = ParseDate(Q(doc.GetChildAttribute(u"Time")));
        if (!date) {
            addMessage(QStringLiteral("打印标识为\"%1\"的单据时获得日期错误,请手动单独打印此单据.")
                           .arg(key));
            continue;
        }
        if (*date < *start || *date > *end)
            continue;
        if (!allTemplates && Q(doc.GetChildAttribute(u"TemplateName")) != filter.strTemplate)
            continue;
        const int printed = XmlFile::LeadingInt(Q(doc.GetChildAttribute(u"Print")));
        if (printed != type && type != 2)
            continue;

        const QString fileName = Q(doc.GetChildAttribute(u"FileName"));
        WaybillData waybill;
        if (WaybillFile::ReadFile(fileName, waybill) != WaybillFile::ReadResult::Ok ||
            !print(fileName)) {
            addMessage(
                QStringLiteral("打印标识为\"%1\"的单据时无法打开单据文件,此单据未打印.").arg(key));
            continue;
        }
        doc.SetChildAttribute(u"Print", u"1");
    }
    XmlFile::Save(doc, path);
    return true;
}

} // namespace BatchPrint
