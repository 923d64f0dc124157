#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What a start-up puts right after a crash or a kill of an earlier run.
namespace PrintLogRepair {

// Removes the temporary files that an interrupted save left in the data folders (only the
// program's own, recognised by name, and only those older than notAfter, the start of the
// running process), and gives every waybill in "UsersData" that has no print log record its
// record back, from the file and its name's time stamp, so that it appears in the history.
// Files changed at or after notAfter belong to a writer still at work and are left alone.
// Returns the lines for the message window (none when there was nothing to recover).
QStringList AtStartup(const QString& programFolder, const QDateTime& notAfter);

} // namespace PrintLogRepair
