#pragma once

#include <QString>
#include <QStringList>

// The recent-file list of the application menu: eight entries, newest first, kept in the
// per-user settings store.
namespace RecentFiles {
constexpr int kSize = 8;
void Add(const QString& path);
void Remove(const QString& path);
QStringList List();
} // namespace RecentFiles
