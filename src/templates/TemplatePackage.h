#pragma once

#include "templates/CatalogEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Template packages (".wbp"): an archive holding exactly "Template.ini", "ViewData/<image>",
// "Coordinate/<base>.xml" and "Element/<base>.xml", where <image> is the template's catalog
// "Import" and <base> that name without ".png". The archive's contents are encrypted with
// kPassword, its entry names are not.
//
// A package is untrusted input. It is listed before anything is unpacked, unpacked only into a
// fresh folder under TempFiles and checked again on disk; only then are the three template
// files copied into place, and the catalog is written last.
namespace TemplatePackage {

inline constexpr char kPassword[] = "KelvoTrasUnDiPo";
inline constexpr char kDescriptionName[] = "Template.ini";
// Everything a package unpacks to may take no more than this (a decompression bomb is refused).
inline constexpr qint64 kMaxUnpackedSize = 64LL * 1024 * 1024;

// The package description, section [Main] of Template.ini.
struct Description
{
    QString name;       // "Name", default "error"
    QString properties; // "Properties", default "error"
    QString import;     // "Import", default "error"
    int paperSizeX = -1;
    int paperSizeY = -1;
    int offsetX = -1;
    int offsetY = -1;
};

// Writes the description of a catalog entry: the seven keys in order, the four numbers as the
// catalog's texts unchanged, "Import" as the base name followed by ".png".
bool WriteDescription(const QString& path, const CatalogEntry& entry);
// Reads a description; nullopt when the file cannot be read.
std::optional<Description> ReadDescription(const QString& path);

// One entry of an archive listing.
struct Entry
{
    QString path;
    qint64 size = 0;
    bool directory = false;
    bool special = false; // a symbolic or hard link, a device, a pipe, or of unknown type
    bool encrypted = false;
    int index = -1; // the entry's number, for tools that extract by number
};
struct Listing
{
    QString type; // the archive's type as the archiver names it ("7z", "zip", "Rar5", …)
    QList<Entry> entries;
    bool understood = true; // false when the tool printed something the parser cannot read
};
// Parses the archiver's technical listing ("l -slt").
Listing ParseListing(const QByteArray& output);

// Why a listing is refused before anything is unpacked, or an empty text when it may be
// unpacked: the listing understood; every entry is Template.ini, one of the three folders or one
// file directly in one of them; no absolute path, "..", backslash, link or special file; a
// description present; the sizes within kMaxUnpackedSize.
QString CheckListing(const Listing& listing);
// Why the description is refused, or an empty text: a name, an image name that is one
// ".png" file name (no path separator, no ".."), and a listing holding exactly the four
// entries it names (the three folders aside).
QString CheckDescription(const Description& description, const Listing& listing);

// The files of a template named by its image name, relative to a program folder or an
// unpacked package: ViewData/<image>, Coordinate/<base>.xml, Element/<base>.xml.
QStringList TemplateFiles(const QString& import);

// A fresh, empty folder under the program folder's TempFiles; empty when none can be made.
QString CreateUnpackFolder(const QString& programFolder);
// Removes an unpack folder; it must lie in the program folder's TempFiles.
bool RemoveUnpackFolder(const QString& programFolder, const QString& folder);

// The first catalog entry whose "Name" or "Import" equals the package's.
std::optional<CatalogEntry> FindConflict(const QString& programFolder,
                                         const Description& description);

// Checks the unpacked files (regular files, not links, no second name, sizes within bounds),
// copies them into the program folder and writes the catalog entry: in place of the first
// conflicting entry when replace is set, else after the last entry. On any failure the
// template folders and the catalog are left as they were and the reason is returned; an
// empty text means success.
QString Install(const QString& programFolder, const QString& unpackFolder,
                const Description& description, bool replace);

// Packs a catalog entry's template into a package at packagePath with the archiver: writes the
// description TempFiles/Template.ini, packs it with the three template files into a new
// package beside packagePath and renames that over packagePath, so an existing file is
// replaced, not added to. The packer is not started when the description could not be
// written. Returns why it failed, or an empty text.
QString Export(const QString& programFolder, const CatalogEntry& entry, const QString& packagePath,
               const QString& archiver);

} // namespace TemplatePackage
