/*
 * Keeps the recent-file list as one string list under a fixed settings key, and reads or rewrites
 * it whole on each call.
 */
#include "shell/RecentFiles.h"

#include <QDir>
#include <QSettings>

namespace {
QSettings store()
{
    return QSettings(QStringLiteral("Quillmere"), QStringLiteral("Dolvane"));
}
const QString kKey = QStringLiteral("Recent File List/Files");
} // namespace

QStringList RecentFiles::List()
{
    return store().value(kKey).toStringList().mid(0, kSize);
}

void RecentFiles::Add(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    QStringList files = List();
    // Removing the cleaned path first moves a reopened file to the front rather than listing it
    // twice.
    files.removeAll(clean);
    files.prepend(clean);
    store().setValue(kKey, files.mid(0, kSize));
}

void RecentFiles::Remove(const QString& path)
{
    QStringList files = List();
    files.removeAll(QDir::cleanPath(path));
    store().setValue(kKey, files);
}
