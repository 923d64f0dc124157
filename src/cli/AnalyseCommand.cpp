// dolvane-cli analyse [--full-name] [--mode N]: splits the order text read from standard input
// into the recipient texts, as the clipboard analysis writes them into the form.

#include "analysis/DivisionTable.h"
#include "analysis/OrderAnalysis.h"
#include "cli/CliCommand.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <cstdio>

namespace {

int AnalyseUsage()
{
    CliErr(QStringLiteral("用法: dolvane-cli analyse [--full-name] [--mode 0-4] < 订单文字\n"));
    return 2;
}

int AnalyseCommand(const CliContext& ctx)
{
    int suffix = 0;
    int mode = ModeTaobao;
    for (qsizetype i = 0; i < ctx.args.size(); ++i) {
        const QString& arg = ctx.args.at(i);
        if (arg == QLatin1String("--full-name")) {
            suffix = 1;
        } else if (arg == QLatin1String("--mode") && i + 1 < ctx.args.size()) {
            bool ok = false;
            mode = ctx.args.at(++i).toInt(&ok);
            if (!ok || mode < ModeTaobao || mode > ModeSmart)
                return AnalyseUsage();
        } else {
            return AnalyseUsage();
        }
    }

    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        CliErr(QStringLiteral("dolvane-cli: 无法读取标准输入.\n"));
        return 1;
    }
    QStringDecoder utf8(QStringDecoder::Utf8); // drops a byte order mark
    const QString text = utf8.decode(in.readAll());

    // The form measures with its default font; here that is the application's default font.
    const QFontMetrics metrics{QFont()};
    const OrderAnalysis r = AnalyseOrderText(
        text, mode, suffix, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); },
        mode == ModeSmart ? DivisionTable::ForProgramFolder(ctx.programFolder) : nullptr);
    if (r.outcome != OrderAnalysis::Outcome::Fill) {
        CliErr(r.message + u'\n');
        return 1;
    }
    QJsonObject out{
        {QStringLiteral("name"), r.name},         {QStringLiteral("phone"), r.phone},
        {QStringLiteral("address"), r.address},   {QStringLiteral("postcode"), r.postcode},
        {QStringLiteral("province"), r.province}, {QStringLiteral("city"), r.city},
        {QStringLiteral("district"), r.district},
    };
    // The smart mode names the fields it left empty, as the message window does.
    if (!r.message.isEmpty())
        out.insert(QStringLiteral("message"), r.message);
    CliOut(QString::fromUtf8(QJsonDocument(out).toJson()));
    return 0;
}

} // namespace

DOLVANE_CLI_COMMAND("analyse", "analyse [--full-name] [--mode 0-4] < 订单文字", AnalyseCommand);
