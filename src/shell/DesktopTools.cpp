/*
 * Maps each tool command to a list of candidate command lines and starts the first one whose
 * program QStandardPaths finds on PATH, passing the remaining words as arguments. The updater is
 * started in the program folder with the server-list address, built from a base address and
 * UpdateCheck's path, followed by "auto".
 */
#include "shell/DesktopTools.h"

#include "shell/CommandIds.h"
#include "shell/UpdateCheck.h"

#include <QProcess>
#include <QStandardPaths>

namespace DesktopTools {

namespace {

// What each tool starts: the desktop programs that do the same job, in order of preference;
// the first one found on PATH is used. Words after the program are its arguments.
struct Tool
{
    int command;
    const char16_t* name; // as the output pane names it
    // Ten slots, and the longest list has nine entries, so every list ends with at least one null
    // that stops FindTool.
    const char16_t* programs[10];
};

const Tool kTools[] = {
    {Cmd::ToolNotepad,
     u"记事本",
     {u"gnome-text-editor", u"gedit", u"kate", u"kwrite", u"mousepad", u"pluma", u"xed",
      u"featherpad", u"leafpad"}},
    {Cmd::ToolCalculator,
     u"计算器",
     {u"gnome-calculator", u"kcalc", u"mate-calc", u"galculator", u"qalculate-gtk", u"xcalc"}},
    {Cmd::ToolPaint, u"画图", {u"kolourpaint", u"pinta", u"drawing", u"mtpaint", u"gimp"}},
    {Cmd::ToolWordPad, u"写字板", {u"abiword", u"lowriter", u"libreoffice --writer", u"wps"}},
    {Cmd::ToolWord,
     u"Word 文档",
     {u"lowriter", u"libreoffice --writer", u"wps", u"abiword", u"calligrawords"}},
    {Cmd::ToolExcel,
     u"Excel 工作表",
     {u"localc", u"libreoffice --calc", u"et", u"gnumeric", u"calligrasheets"}},
    {Cmd::ToolPowerPoint,
     u"Powerpoint 演示文稿",
     {u"loimpress", u"libreoffice --impress", u"wpp", u"calligrastage"}},
};

const Tool* Find(int command)
{
    for (const Tool& tool : kTools) {
        if (tool.command == command)
            return &tool;
    }
    return nullptr;
}

} // namespace

QStringList FindTool(int command)
{
    const Tool* tool = Find(command);
    if (!tool)
        return {};
    for (const char16_t* line : tool->programs) {
        if (!line)
            break;
        // Splitting on spaces turns "libreoffice --writer" into the program libreoffice and the
        // argument --writer.
        QStringList words = QString::fromUtf16(line).split(u' ', Qt::SkipEmptyParts);
        const QString path = QStandardPaths::findExecutable(words.first());
        if (!path.isEmpty()) {
            // The full path found replaces the bare name, so the detached start does not depend on
            // a second PATH search.
            words.first() = path;
            return words;
        }
    }
    return {};
}

QString StartTool(int command)
{
    QStringList line = FindTool(command);
    if (!line.isEmpty()) {
        const QString program = line.takeFirst();
        // Find cannot return null here, because FindTool returns a non-empty list only for a
        // command in the table.
        if (QProcess::startDetached(program, line))
            return QStringLiteral("已打开 \"%1\" 程序,请操作.")
                .arg(QString::fromUtf16(Find(command)->name));
    }
    return QStringLiteral("打开出现错误,您可能未安装该程序.");
}

QString UpdaterPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/UpDater");
}

bool StartUpdater(const QString& programFolder, const QString& serverBase)
{
    QString base = serverBase;
    // Trailing slashes are stripped before kServerListPath is appended, so "base//" is joined as
    // "base".
    while (base.endsWith(u'/'))
        base.chop(1);
    const QString serverList = base + QString::fromUtf16(UpdateCheck::kServerListPath);
    // The third argument makes the program folder the updater's working directory.
    return QProcess::startDetached(UpdaterPath(programFolder), {serverList, QStringLiteral("auto")},
                                   programFolder);
}

} // namespace DesktopTools
