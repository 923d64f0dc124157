#include "cli/CliCommand.h"
#include "shell/ProgramFolder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMap>

#include <cstdio>

namespace {

struct Entry
{
    const char* usage;
    CliHandler handler;
};

QMap<QString, Entry>& registry()
{
    static QMap<QString, Entry> commands;
    return commands;
}

int usage()
{
    QString text = QStringLiteral("usage: dolvane-cli [--folder DIR] COMMAND ...\n");
    for (const Entry& e : registry())
        text += QStringLiteral("  ") + QString::fromUtf8(e.usage) + '\n';
    CliErr(text);
    return 2;
}

} // namespace

bool RegisterCliCommand(const char* name, const char* usage, CliHandler handler)
{
    registry().insert(QString::fromUtf8(name), Entry{usage, handler});
    return true;
}

void CliOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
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
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    CliContext ctx;
    ctx.programFolder = GetDataFolder();
    if (args.size() >= 2 && args.first() == QLatin1String("--folder")) {
        ctx.programFolder = args.at(1);
        args = args.mid(2);
    }
    if (args.isEmpty())
        return usage();
    const auto it = registry().constFind(args.first());
    if (it == registry().constEnd())
        return usage();
    ctx.args = args.mid(1);
    return it->handler(ctx);
}
