// dolvane-cli log list: every record of the print log, oldest first.

#include "cli/CliCommand.h"
#include "history/PrintLog.h"
#include "templates/XmlFile.h"
#include "xml/XmlDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

int LogCommand(const CliContext& ctx)
{
    if (ctx.args != QStringList{QStringLiteral("list")}) {
        CliErr(QStringLiteral("usage: dolvane-cli log list\n"));
        return 2;
    }
    // An empty log and one that cannot be read both list nothing; only the first is no error.
    const QString path = PrintLog::LogPath(ctx.programFolder);
    CXmlDocument doc;
    if (!XmlFile::Load(doc, path)) {
        CliErr(QStringLiteral("dolvane-cli: cannot read the print log %1\n").arg(path));
        return 1;
    }
    QJsonArray records;
    for (const PrintLogRecord& r : PrintLog::Records(ctx.programFolder)) {
        records.append(QJsonObject{
            {QStringLiteral("Time"), r.strTime},
            {QStringLiteral("TemplateName"), r.strTemplateName},
            {QStringLiteral("Name"), r.strName},
            {QStringLiteral("Address"), r.strAddress},
            {QStringLiteral("Phone"), r.strPhone},
            {QStringLiteral("FileName"), r.strFileName},
            {QStringLiteral("View"), r.strView},
            {QStringLiteral("Print"), r.strPrint},
            {QStringLiteral("Key"), r.strKey},
        });
    }
    CliOut(QString::fromUtf8(QJsonDocument(records).toJson()));
    return 0;
}

} // namespace

DOLVANE_CLI_COMMAND("log", "log list", LogCommand);
