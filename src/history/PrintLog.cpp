#include "history/PrintLog.h"

#include "templates/XmlFile.h"
#include "xml/XmlDocument.h"

#include <QDir>
#include <QFileInfo>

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

bool SaveLog(CXmlDocument& doc, const QString& programFolder)
{
    // The folder ships with the program, but a missing one is no reason to lose the log.
    QDir().mkpath(XmlFile::DataPath(programFolder, QStringLiteral("UsersLog")));
    return XmlFile::Save(doc, LogPath(programFolder));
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
    CXmlDocument doc;
    XmlFile::Load(doc, LogPath(programFolder));
    QList<PrintLogRecord> records;
    if (!doc.FindElement())
        return records;
    while (doc.FindChildElement(kString))
        records.append(ReadChild(doc));
    return records;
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
    CXmlDocument doc;
    if (!XmlFile::Load(doc, LogPath(programFolder)) || !doc.FindElement() || !FindChild(doc, key))
        return false;
    doc.SetChildAttribute(U16(attribute), U16(value));
    return SaveLog(doc, programFolder);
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
    CXmlDocument doc;
    if (!XmlFile::Load(doc, LogPath(programFolder)) || !doc.FindElement())
        return false;
    // The keys by position first; another writer may have changed the log since the caller
    // read it, so a position whose key differs falls back to the key.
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
    if (wanted.isEmpty())
        return true;
    doc.ResetChildPosition();
    for (qsizetype index = 0; doc.FindChildElement(kString); ++index) {
        if (wanted.contains(index))
            doc.SetChildAttribute(u"Print", u"1");
    }
    return SaveLog(doc, programFolder);
}

bool ClearAll(const QString& programFolder)
{
    CXmlDocument doc;
    NewLog(doc);
    return SaveLog(doc, programFolder);
}

SaveRecordResult RecordSave(const QString& programFolder, const PrintLogRecord& record)
{
    const QString path = LogPath(programFolder);
    CXmlDocument doc;
    // An empty file holds nothing to lose: it is begun afresh like a missing one.
    if (!QFileInfo::exists(path) || QFileInfo(path).size() == 0)
        NewLog(doc);
    else if (!XmlFile::Load(doc, path))
        return SaveRecordResult::NotWritten;
    if (!doc.FindElement())
        return SaveRecordResult::NotWritten;

    SaveRecordResult result = SaveRecordResult::Modified;
    if (FindChild(doc, record.strKey)) {
        doc.SetChildAttribute(u"TemplateName", U16(record.strTemplateName));
        doc.SetChildAttribute(u"Name", U16(record.strName));
        doc.SetChildAttribute(u"Address", U16(record.strAddress));
        doc.SetChildAttribute(u"Phone", U16(record.strPhone));
        doc.SetChildAttribute(u"Print", U16(record.strPrint));
    } else {
        result = SaveRecordResult::Added;
        if (!XmlFile::AddLastChild(doc, kString))
            return SaveRecordResult::NotWritten;
        doc.SetAttribute(u"Time", U16(record.strTime));
        doc.SetAttribute(u"TemplateName", U16(record.strTemplateName));
        doc.SetAttribute(u"Name", U16(record.strName));
        doc.SetAttribute(u"Address", U16(record.strAddress));
        doc.SetAttribute(u"Phone", U16(record.strPhone));
        doc.SetAttribute(u"FileName", U16(record.strFileName));
        doc.SetAttribute(u"View", U16(record.strView));
        doc.SetAttribute(u"Print", U16(record.strPrint));
        doc.SetAttribute(u"Key", U16(record.strKey));
    }
    return SaveLog(doc, programFolder) ? result : SaveRecordResult::NotWritten;
}

} // namespace PrintLog
