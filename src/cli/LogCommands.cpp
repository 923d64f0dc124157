// dolvane-cli log list: every record of the print log, oldest first.

#include "cli/CliCommand.h"
#include "history/PrintLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// Standard output, written in large pieces.
class Output
{
public:
    ~Output() { flush(); }
    void write(const QByteArray& bytes)
    {
        m_buffer += bytes;
        if (m_buffer.size() >= (1 << 16))
            flush();
    }
    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), stdout);
        m_buffer.clear();
    }
    // False when anything could not be written (a full disk, a closed pipe).
    bool finish()
    {
        flush();
        return std::fflush(stdout) == 0 && !std::ferror(stdout);
    }

private:
    QByteArray m_buffer;
};

int LogCommand(const CliContext& ctx)
{
    if (ctx.args != QStringList{QStringLiteral("list")}) {
        CliErr(QStringLiteral("usage: dolvane-cli log list\n"));
        return 2;
    }
    // The JSON array is written one record at a time, each in the layout the whole array
    // would have, so a long log never has to be held twice over. An empty log lists nothing;
    // one that cannot be read is an error, told before anything is written.
    Output out;
    bool first = true;
    const bool read = PrintLog::ForEachRecord(ctx.programFolder, [&](const PrintLogRecord& r) {
        const QJsonObject record{
            {QStringLiteral("Time"), r.strTime},
            {QStringLiteral("TemplateName"), r.strTemplateName},
            {QStringLiteral("Name"), r.strName},
            {QStringLiteral("Address"), r.strAddress},
            {QStringLiteral("Phone"), r.strPhone},
            {QStringLiteral("FileName"), r.strFileName},
            {QStringLiteral("View"), r.strView},
            {QStringLiteral("Print"), r.strPrint},
            {QStringLiteral("Key"), r.strKey},
        };
        // "[\n" + the record + "\n]\n": the record alone is the middle.
        const QByteArray one = QJsonDocument(QJsonArray{record}).toJson();
        out.write(first ? QByteArrayLiteral("[\n") : QByteArrayLiteral(",\n"));
        out.write(one.mid(2, one.size() - 5));
        first = false;
    });
    if (!read) {
        CliErr(QStringLiteral("dolvane-cli: cannot read the print log %1\n")
                   .arg(PrintLog::LogPath(ctx.programFolder)));
        return 1;
    }
    out.write(first ? QByteArrayLiteral("[\n]\n") : QByteArrayLiteral("\n]\n"));
    if (!out.finish()) {
        CliErr(QStringLiteral("dolvane-cli: the list could not be written completely\n"));
        return 1;
    }
    return 0;
}

} // namespace

DOLVANE_CLI_CORE_COMMAND("log", "log list", LogCommand);
