// dolvane-cli wbx show FILE: the content of a saved waybill.
// dolvane-cli wbx save TEMPLATE [VALUE ...]: a new waybill on a template, saved and logged
// as the program saves one, with the values in field order (the rest take their defaults).

#include "cli/CliCommand.h"
#include "document/WaybillFile.h"
#include "document/WaybillSave.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

namespace {

const char kUsage[] = "wbx show 单据.wbx | wbx save 模板名称 [值 ...]";

int Save(const CliContext& ctx)
{
    const QString& folder = ctx.programFolder;
    const QString& name = ctx.args[1];
    auto entry = TemplateCatalog::FindByName(folder, name);
    if (!entry)
        entry = TemplateCatalog::FindByImport(folder, name);
    if (!entry) {
        CliErr(QStringLiteral("dolvane-cli: 模板目录中没有名为 %1 的模板.\n").arg(name));
        return 1;
    }
    const QList<TemplateField> fields = TemplateLayout::ReadFieldList(
        TemplateLayout::ElementPath(folder, TemplateLayout::LayoutFileName(entry->import)));
    const QStringList given = ctx.args.mid(2);
    if (given.size() > fields.size()) {
        CliErr(QStringLiteral("dolvane-cli: 模板 %1 只有 %2 个控件.\n")
                   .arg(entry->name)
                   .arg(fields.size()));
        return 1;
    }

    WaybillData data;
    data.strImport = entry->import;
    data.strTemplateName = entry->name;
    data.nPaperWidth = entry->paperSizeX;
    data.nPaperHeight = entry->paperSizeY;
    WaybillRecipient recipient;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        const QString value = k < given.size() ? given[k] : fields[k].defaultText;
        data.arrValues.append(value);
        if (fields[k].group != FieldGroup::Recipient)
            continue;
        if (fields[k].role == 1)
            recipient.strName = value;
        else if (fields[k].role == 2)
            recipient.strPhone = value;
        else if (fields[k].role == 3)
            recipient.strAddress = value;
    }
    // Taken by exclusive creation, so a window saving at the same time keeps its own name.
    const WaybillSaveResult result =
        WaybillSave::SaveNewWaybill(folder, data, recipient, 0, QDateTime::currentDateTime());
    if (result.status == WaybillSaveStatus::FileNotWritten) {
        CliErr(QStringLiteral("dolvane-cli: 无法写入文件 %1.\n").arg(result.strPath));
        return 1;
    }
    const QJsonObject out{
        {QStringLiteral("path"), result.strPath},
        {QStringLiteral("logged"), result.status != WaybillSaveStatus::LogNotWritten},
        {QStringLiteral("message"), result.strMessage},
    };
    CliOut(QString::fromUtf8(QJsonDocument(out).toJson()));
    return result.status == WaybillSaveStatus::LogNotWritten ? 1 : 0;
}

// Writes a value as the content of a JSON string, in pieces of at most 64 K units that keep
// a surrogate pair together; each piece is escaped exactly as the whole value would be.
void WriteJsonString(const QString& value)
{
    constexpr qsizetype kPiece = qsizetype(1) << 16;
    for (qsizetype i = 0; i < value.size();) {
        qsizetype n = std::min(kPiece, value.size() - i);
        if (i + n < value.size() && value[i + n - 1].isHighSurrogate())
            --n;
        // ["piece"]
        const QByteArray json =
            QJsonDocument(QJsonArray{value.mid(i, n)}).toJson(QJsonDocument::Compact);
        std::fwrite(json.constData() + 2, 1, size_t(json.size() - 4), stdout);
        i += n;
    }
}

// The waybill as one JSON object in the layout of QJsonDocument::toJson. The layout is taken
// from the object with every value empty, and each value is written into its place, so that a
// long value is never held a second time as JSON. False when the output could not be written.
bool WriteShown(const WaybillData& data)
{
    QJsonArray empty;
    for (qsizetype k = 0; k < data.arrValues.size(); ++k)
        empty.append(QString());
    const QJsonObject object{
        {QStringLiteral("import"), data.strImport},
        {QStringLiteral("templateName"), data.strTemplateName},
        {QStringLiteral("paperHeight"), data.nPaperHeight},
        {QStringLiteral("paperWidth"), data.nPaperWidth},
        {QStringLiteral("values"), empty},
    };
    const QByteArray layout = QJsonDocument(object).toJson();
    // "values" is the last member; after its name each "" is the place of the next value.
    qsizetype from = 0;
    qsizetype at = layout.lastIndexOf("\"values\"");
    for (const QString& value : data.arrValues) {
        at = layout.indexOf("\"\"", at);
        std::fwrite(layout.constData() + from, 1, size_t(at + 1 - from), stdout);
        WriteJsonString(value);
        from = at + 1;
        at += 2;
    }
    std::fwrite(layout.constData() + from, 1, size_t(layout.size() - from), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

int WbxCommand(const CliContext& ctx)
{
    if (ctx.args.size() >= 2 && ctx.args[0] == QLatin1String("save"))
        return Save(ctx);
    if (ctx.args.size() != 2 || ctx.args[0] != QLatin1String("show")) {
        CliErr(QStringLiteral("用法: dolvane-cli %1\n").arg(QString::fromUtf8(kUsage)));
        return 2;
    }
    const QString& path = ctx.args[1];
    WaybillData data;
    switch (WaybillFile::ReadFile(path, data)) {
    case WaybillFile::ReadResult::Ok:
        break;
    case WaybillFile::ReadResult::CannotOpen:
        CliErr(QStringLiteral("dolvane-cli: 无法打开文件 %1.\n").arg(path));
        return 1;
    case WaybillFile::ReadResult::Damaged:
        CliErr(QStringLiteral("dolvane-cli: 文件 %1 不是快递单据或已损坏.\n").arg(path));
        return 1;
    }
    if (!WriteShown(data)) {
        CliErr(QStringLiteral("dolvane-cli: 结果未能完整写出.\n"));
        return 1;
    }
    return 0;
}

} // namespace

DOLVANE_CLI_COMMAND("wbx", kUsage, WbxCommand);
