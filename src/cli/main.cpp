/*
 * Runs dolvane-cli: commands are registered by name into a table through RegisterCliCommand, and
 * main picks one by the first argument after an optional leading --folder pair, handing it a
 * CliContext with the program folder and the remaining arguments. NeedsGui reads the raw argv,
 * before any application object exists, to choose between QGuiApplication and QCoreApplication;
 * the offscreen platform is preset and Qt's runtime-folder warnings are filtered out. CliOut and
 * CliErr write UTF-8 and flush on every call. The exit code is 0 for help, 2 for a usage error,
 * and otherwise whatever the handler returns.
 */
#include "cli/CliCommand.h"
#include "shell/ProgramFolder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMap>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct Entry
{
    const char* usage;
    CliHandler handler;
    CliNeeds needs;
};

// Built on first use, so a registration made during static initialization, before main runs, finds
// the map already constructed. QMap keeps the names sorted, and that sets the order of the
// commands in the help.
QMap<QString, Entry>& registry()
{
    static QMap<QString, Entry> commands;
    return commands;
}

// One line per command for the help; a command without a line shows its usage alone.
const struct
{
    const char* name;
    const char* description;
} kDescriptions[] = {
    {"analyse", "分析标准输入中的订单文字,以 JSON 输出姓名、电话、邮编、省、市、区和地址."},
    {"batch-print", "按日期、模板和单据类型批量打印历史单据,并在打印日志中标记为已打印."},
    {"catalog", "以 JSON 列出模板目录中的全部模板及其纸张和偏移."},
    {"log", "以 JSON 列出打印日志中的全部记录."},
    {"print", "打印一张已保存的单据: 默认用配置的打印机(或系统默认打印机),也可指定打印机或写成 "
              "PDF 文件."},
    {"template", "以 JSON 列出一个模板的控件、默认值和坐标."},
    {"wbx", "show: 以 JSON 显示一张单据文件的模板和各项内容; save: "
            "按模板新建并保存一张单据,记入打印日志."},
};

QString Usage()
{
    return QStringLiteral("用法: dolvane-cli [--folder 程序文件夹] 命令 [参数...]\n");
}

QString Help()
{
    QString text = Usage();
    text +=
        QStringLiteral("\n  --folder 程序文件夹\n"
                       "      使用这个文件夹中的数据(模板目录、模板文件、单据、打印日志和配置);\n"
                       "      不给出时使用 dolvane-cli 所在的文件夹.\n\n命令:\n");
    for (auto it = registry().cbegin(); it != registry().cend(); ++it) {
        text += QStringLiteral("  ") + QString::fromUtf8(it->usage) + u'\n';
        // Descriptions are matched by name, so a description whose name was never registered is
        // never shown.
        for (const auto& d : kDescriptions) {
            if (it.key() == QLatin1String(d.name))
                text += QStringLiteral("      ") + QString::fromUtf8(d.description) + u'\n';
        }
    }
    text += QStringLiteral("  help, --help, -h\n      显示这段说明.\n");
    return text;
}

int usage(const QString& problem)
{
    // With an empty problem, as when no command is given, only the usage line and the help hint
    // are printed.
    CliErr(problem + Usage() + QStringLiteral("输入 dolvane-cli --help 查看全部命令.\n"));
    return 2;
}

bool IsHelp(const QString& arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h") ||
           arg == QLatin1String("help");
}

// A tool run from a shell or a script has no session, so Qt's notes about the missing
// runtime folder say nothing its user can act on. Everything else is passed on.
QtMessageHandler g_defaultHandler = nullptr;
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths:")) &&
        message.contains(QLatin1String("runtime"), Qt::CaseInsensitive))
        return;
    if (g_defaultHandler)
        g_defaultHandler(type, context, message);
}

// Whether the command named on the command line needs QtGui (an unknown one is given it).
bool NeedsGui(int argc, char** argv)
{
    int at = 1;
    // Mirrors the --folder handling in main, but works on raw argv because no QCoreApplication
    // exists yet. For example, "dolvane-cli --folder /d" gives at = 3 = argc, so there is no
    // command and QtGui is chosen.
    if (argc > 2 && std::strcmp(argv[1], "--folder") == 0)
        at = 3;
    if (at >= argc)
        return true;
    // An unknown name also gets QtGui here; main then reports it as unknown.
    const auto it = registry().constFind(QString::fromLocal8Bit(argv[at]));
    return it == registry().constEnd() || it->needs == CliNeeds::Gui;
}

} // namespace

bool RegisterCliCommand(const char* name, const char* usage, CliHandler handler, CliNeeds needs)
{
    // A second registration of the same name replaces the first. The constant true lets the call
    // stand as the initializer of a variable.
    registry().insert(QString::fromUtf8(name), Entry{usage, handler, needs});
    return true;
}

void CliOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Flushing after each piece keeps stdout and stderr in the order they were written when both
    // go to one terminal or file.
    std::fflush(stdout);
}

void CliErr(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int main(int argc, char** argv)
{
    // Measuring text and printing need QtGui; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application object is built, so warnings raised while it starts are
    // filtered too; the previous handler is kept for everything passed on.
    g_defaultHandler = qInstallMessageHandler(FilterMessages);
    // The platform variable must be set before this construction, because that is when QtGui loads
    // its platform plugin.
    const std::unique_ptr<QCoreApplication> app =
        NeedsGui(argc, argv) ? std::make_unique<QGuiApplication>(argc, argv)
                             : std::make_unique<QCoreApplication>(argc, argv);

    QStringList args = app->arguments().mid(1);
    CliContext ctx;
    ctx.programFolder = GetDataFolder();
    // --folder counts only as the very first argument and needs a value: "--folder" alone falls
    // through and is reported as an unknown command.
    if (args.size() >= 2 && args.first() == QLatin1String("--folder")) {
        ctx.programFolder = args.at(1);
        args = args.mid(2);
    }
    // Help is recognised only in command position, so "dolvane-cli wbx --help" reaches the wbx
    // handler instead.
    if (!args.isEmpty() && IsHelp(args.first())) {
        CliOut(Help());
        return 0;
    }
    if (args.isEmpty())
        return usage(QString());
    const auto it = registry().constFind(args.first());
    if (it == registry().constEnd())
        return usage(QStringLiteral("dolvane-cli: 没有命令 %1.\n").arg(args.first()));
    ctx.args = args.mid(1);
    return it->handler(ctx);
}
