#pragma once

#include <QString>
#include <QStringList>

// One sub-command of dolvane-cli. Each lives in its own file of this folder and registers
// itself with DOLVANE_CLI_COMMAND; main() finds it by name.
struct CliContext
{
    QString programFolder; // --folder, else the data folder
    QStringList args;      // the arguments after the command name
};

using CliHandler = int (*)(const CliContext&);

// A command that neither measures text nor prints may say it needs QtCore alone: it then runs
// without QtGui's platform, which takes about 4 MB.
enum class CliNeeds { Gui, CoreOnly };
bool RegisterCliCommand(const char* name, const char* usage, CliHandler handler,
                        CliNeeds needs = CliNeeds::Gui);

// Writes text to standard output or standard error as UTF-8.
void CliOut(const QString& text);
void CliErr(const QString& text);

#define DOLVANE_CLI_CONCAT2(a, b) a##b
#define DOLVANE_CLI_CONCAT(a, b) DOLVANE_CLI_CONCAT2(a, b)
#define DOLVANE_CLI_COMMAND(name, usage, handler)                                                  \
    static const bool DOLVANE_CLI_CONCAT(s_cliRegistered, __LINE__) =                              \
        RegisterCliCommand(name, usage, handler)
#define DOLVANE_CLI_CORE_COMMAND(name, usage, handler)                                             \
    static const bool DOLVANE_CLI_CONCAT(s_cliRegistered, __LINE__) =                              \
        RegisterCliCommand(name, usage, handler, CliNeeds::CoreOnly)
