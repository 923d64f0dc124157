#pragma once

#include <QString>
#include <QStringList>

// The programs of the tools menu (commands 32824 to 32830) and the updater, started detached
// with an argument list, never through a shell.
namespace DesktopTools {

// The first installed program of the tool's list, found on PATH, with its arguments; empty
// when none is installed or the command is not a tool.
QStringList FindTool(int command);

// Starts the tool and returns the message for the output pane: that it was opened, or that it
// could not be (it may not be installed).
QString StartTool(int command);

// The updater in the program folder.
QString UpdaterPath(const QString& programFolder);

// Starts the updater with the address of the server list and "auto", in the program folder.
bool StartUpdater(const QString& programFolder, const QString& serverBase);

} // namespace DesktopTools
