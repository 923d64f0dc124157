// dolvane-cli wbx show FILE: the content of a saved waybill.

#include "cli/CliCommand.h"
#include "document/WaybillFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

int WbxCommand(const CliContext& ctx)
{
    if (ctx.args.size() != 2 || ctx.args[0] != QLatin1String("show")) {
        CliErr(QStringLiteral("usage: dolvane-cli wbx show FILE\n"));
        return 2;
    }
    const QString& path = ctx.args[1];
    WaybillData data;
    switch (WaybillFile::ReadFile(path, data)) {
    case WaybillFile::ReadResult::Ok:
        break;
    case WaybillFile::ReadResult::CannotOpen:
        CliErr(QStringLiteral("dolvane-cli: cannot open %1\n").arg(path));
        return 1;
    case WaybillFile::ReadResult::Damaged:
        CliErr(QStringLiteral("dolvane-cli: %1 is not a waybill file or is damaged\n").arg(path));
        return 1;
    }
    const QJsonObject result{
        {QStringLiteral("import"), data.strImport},
        {QStringLiteral("templateName"), data.strTemplateName},
        {QStringLiteral("paperHeight"), data.nPaperHeight},
        {QStringLiteral("paperWidth"), data.nPaperWidth},
        {QStringLiteral("values"), QJsonArray::fromStringList(data.arrValues)},
    };
    CliOut(QString::fromUtf8(QJsonDocument(result).toJson()));
    return 0;
}

} // namespace

DOLVANE_CLI_COMMAND("wbx", "wbx show FILE", WbxCommand);
