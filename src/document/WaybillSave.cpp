#include "document/WaybillSave.h"

#include "history/PrintLog.h"
#include "templates/XmlFile.h"

#include <QFileInfo>

namespace WaybillSave {

QString NewWaybillPath(const QString& programFolder, const QDateTime& now)
{
    const QString folder = XmlFile::DataPath(programFolder, QStringLiteral("UsersData"));
    const QSet<QString> keys = PrintLog::Keys(programFolder);
    for (QDateTime t = now;; t = t.addSecs(1)) {
        const QString key = t.toString(QStringLiteral("yyyyMMddHHmmss"));
        const QString path = folder + u'/' + key + QStringLiteral(".wbx");
        if (!keys.contains(key) && !QFileInfo::exists(path))
            return path;
    }
}

WaybillSaveResult SaveWaybill(const QString& programFolder, const QString& path,
                              const WaybillData& data, WaybillRecipient& recipient, int printed,
                              const QDate& today)
{
    WaybillSaveResult result;
    if (!WaybillFile::WriteFile(path, data))
        return result;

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
    record.strKey = PrintLog::KeyOfPath(path);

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

} // namespace WaybillSave
