#pragma once

#include "templates/CatalogEntry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// The template catalog "ExpressCompany.xml" in the program folder: one "Template" element per
// courier template, in display order, under a root whose name is never examined.
//
// Every operation reads the file afresh, acts on it and, when it changes something, writes the
// whole file back atomically. Lookups take the first entry whose key is equal (exact,
// case-sensitive). A file that is missing or cannot be read lists nothing and finds nothing;
// one that cannot be read or parsed is never written over: the writing operations then
// return false.
namespace TemplateCatalog {

QString CatalogPath(const QString& programFolder);

// Names of the entries whose "Properties" equals group ("Hot" or "Other") exactly.
QStringList ListGroup(const QString& programFolder, const QString& group);
// Names of the entries shown in the batch-print list ("Hot" or "Other"), in file order.
QStringList ListVisible(const QString& programFolder);
// Every entry, with its index, in file order.
QList<CatalogEntry> ListAll(const QString& programFolder);

std::optional<CatalogEntry> FindByName(const QString& programFolder, const QString& name);
std::optional<CatalogEntry> FindByImport(const QString& programFolder, const QString& import);

// Adds the entry as the root's last child, attributes "Name", "Properties", "Import",
// "PaperSizex", "PaperSizey", "Offsetx", "Offsety" in that order, numbers as "%d".
bool AppendEntry(const QString& programFolder, const CatalogEntry& entry);
// Removes the first entry with that name; false when there is none. Files stay on disk.
bool RemoveByName(const QString& programFolder, const QString& name);
// Appends "_Hide" to the first matching entry's "Properties"; false when there is none.
bool HideByName(const QString& programFolder, const QString& name);
// The first entries named first and second exchange "Name", "Import", "PaperSizex",
// "PaperSizey", "Offsetx" and "Offsety" as text; "Properties" and the elements' places stay.
// False, writing nothing, unless both names are found.
bool ExchangeByName(const QString& programFolder, const QString& first, const QString& second);
// (index, shown) per "Template" child: shown gives "Hot" when "Properties" contains "Hot",
// else "Other"; hidden turns "Hot"/"Hot_Hide" into "Hot_Hide" and "Other"/"Other_Hide" into
// "Other_Hide" and leaves any other value. Entries without a pair are left as they are.
bool SetVisibility(const QString& programFolder, const QList<QPair<int, bool>>& rows);
// Set on the first entry whose "Import" equals import; the file is written even when none
// matches (unchanged then).
bool SetPaperSize(const QString& programFolder, const QString& import, int width, int length);
bool SetOffsets(const QString& programFolder, const QString& import, int x, int y);

} // namespace TemplateCatalog
