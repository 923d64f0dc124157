#include "history/PrintLogRepair.h"

#include "document/WaybillFile.h"
#include "history/PrintLog.h"
#include "templates/TemplateLayout.h"
#include "templates/XmlFile.h"
#include "xml/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace PrintLogRepair {

namespace {

// The folders the program writes data files into.
const char* const kDataFolders[] = {"", "Element", "Coordinate", "UsersData", "UsersLog"};

bool IsOurTemporary(const QFileInfo& file)
{
    const QString name = file.fileName();
    if (AtomicFile::IsTemporaryName(QFile::encodeName(name).toStdString()))
        return true;
    // Earlier versions named theirs "." + file name + "." + six characters, for XML files;
    // such a name counts only beside the file it was written for.
    static const QRegularExpression earlier(QStringLiteral("^\\.(.+\\.xml)\\.[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = earlier.match(name);
    return match.hasMatch() && QFileInfo::exists(file.dir().filePath(match.captured(1)));
}

void RemoveStaleTemporaries(const QString& programFolder, const QDateTime& notAfter)
{
    for (const char* folder : kDataFolders) {
        const QDir dir(XmlFile::DataPath(programFolder, QString::fromLatin1(folder)));
        const QFileInfoList files =
            dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QFileInfo& file : files) {
            if (IsOurTemporary(file) && file.lastModified() < notAfter)
                QFile::remove(file.filePath());
        }
    }
}

// A record for a waybill file as its first save would have written it; the printed flag is
// not in the file, so the waybill is listed as not printed.
std::optional<PrintLogRecord> RecordOf(const QString& programFolder, const QFileInfo& file)
{
    WaybillData data;
    if (WaybillFile::ReadFile(file.filePath(), data) != WaybillFile::ReadResult::Ok)
        return std::nullopt;
    PrintLogRecord r;
    r.strKey = PrintLog::KeyOfPath(file.fileName());
    const QDateTime stamp = QDateTime::fromString(r.strKey, QStringLiteral("yyyyMMddHHmmss"));
    r.strTime =
        (stamp.isValid() ? stamp : file.lastModified()).toString(QStringLiteral("yyyy-MM-dd"));
    r.strTemplateName = data.strTemplateName;
    const QList<TemplateField> fields = TemplateLayout::ReadFieldList(
        TemplateLayout::ElementPath(programFolder, TemplateLayout::LayoutFileName(data.strImport)));
    for (qsizetype k = 0; k < fields.size() && k < data.arrValues.size(); ++k) {
        if (fields[k].group != FieldGroup::Recipient)
            continue;
        const QString& value = data.arrValues[k];
        if (fields[k].role == 1)
            r.strName = value;
        else if (fields[k].role == 2)
            r.strPhone = QString(value).replace(QStringLiteral("\\n"), QStringLiteral(" "));
        else if (fields[k].role == 3)
            r.strAddress = QString(value).remove(QStringLiteral("\\n"));
    }
    r.strFileName = file.absoluteFilePath();
    r.strView = QStringLiteral("1");
    r.strPrint = QStringLiteral("0");
    return r;
}

} // namespace

QStringList AtStartup(const QString& programFolder, const QDateTime& notAfter)
{
    RemoveStaleTemporaries(programFolder, notAfter);

    const QSet<QString> keys = PrintLog::Keys(programFolder);
    QList<PrintLogRecord> missing;
    const QDir data(XmlFile::DataPath(programFolder, QStringLiteral("UsersData")));
    for (const QFileInfo& file : data.entryInfoList({QStringLiteral("*.wbx")}, QDir::Files)) {
        if (file.lastModified() >= notAfter || keys.contains(PrintLog::KeyOfPath(file.fileName())))
            continue;
        if (auto record = RecordOf(programFolder, file))
            missing.append(*record);
    }
    // A log that cannot be read is not written over: nothing is added then.
    const int added = PrintLog::AddMissingRecords(programFolder, missing);
    if (added == 0)
        return {};
    return {QStringLiteral("找回了 %1 个未记录的快递单据,可点击\"历史单据\"查看.").arg(added)};
}

} // namespace PrintLogRepair
