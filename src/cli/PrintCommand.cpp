// dolvane-cli print FILE.wbx [--printer NAME | --pdf OUT.pdf]: prints a saved waybill with the
// program folder's catalog, layout and font files, as the program prints it.

#include "cli/CliCommand.h"
#include "document/WaybillPrinting.h"

namespace {

int PrintCommand(const CliContext& ctx)
{
    const QStringList& args = ctx.args;
    const bool plain = args.size() == 1;
    const bool withOption = args.size() == 3 && (args[1] == QLatin1String("--printer") ||
                                                 args[1] == QLatin1String("--pdf"));
    if ((!plain && !withOption) || args[0].startsWith(QLatin1String("--"))) {
        CliErr(QStringLiteral(
            "用法: dolvane-cli print 单据.wbx [--printer 打印机 | --pdf 输出.pdf]\n"));
        return 2;
    }
    QString notice;
    const QString error = withOption && args[1] == QLatin1String("--pdf")
                              ? PrintWaybillFileToPdf(ctx.programFolder, args[0], args[2])
                              : PrintWaybillFile(ctx.programFolder, args[0],
                                                 withOption ? args[2] : QString(), &notice);
    if (!notice.isEmpty())
        CliErr(QStringLiteral("dolvane-cli: %1\n").arg(notice));
    if (!error.isEmpty()) {
        CliErr(QStringLiteral("dolvane-cli: %1\n").arg(error));
        return 1;
    }
    return 0;
}

} // namespace

DOLVANE_CLI_COMMAND("print", "print 单据.wbx [--printer 打印机 | --pdf 输出.pdf]", PrintCommand);
