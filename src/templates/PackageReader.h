#pragma once

#include "templates/TemplatePackage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The program that reads one package: the 7-Zip archiver for 7z and zip packages; for a RAR
// package the first installed of a short list of tools that can read RAR. Each tool's listing is
// parsed strictly: an entry whose type the parser cannot tell for sure is treated as a special
// file, and output it does not understand refuses the whole listing.
struct PackageReader
{
    enum Kind {
        SevenZip,  // 7zz, 7z or 7za; reads RAR only in builds that carry the RAR codec
        Unrar,     // RARLAB's unrar
        Unar,      // unar, listed with lsar beside it
        Bsdtar,    // libarchive: cannot decrypt RAR
        UnrarFree, // libarchive underneath: cannot decrypt RAR, its listing shows no file types
    };
    Kind kind = SevenZip;
    QString program; // extracts
    QString lister;  // lists

    // The reader for package, or nullopt when none is installed.
    static std::optional<PackageReader> Find(const QString& programFolder, const QString& package);
    static bool IsRar(const QString& package);
    // Why a RAR package cannot be read here.
    static QString NoRarTool();

    QString Name() const;
    bool Decrypts() const { return kind != Bsdtar && kind != UnrarFree; }
    // Told when this tool meets RAR contents it cannot decrypt; not certain when all that is
    // known is that what it unpacked makes no sense.
    QString CannotDecrypt(bool certain = true) const;

    QStringList ListArguments(const QString& package) const;
    TemplatePackage::Listing ParseListing(const QByteArray& output) const;
    // Extracts the named entries of listing, with their folders, into the working folder.
    QStringList ExtractArguments(const QString& package, const QString& folder,
                                 const QStringList& paths,
                                 const TemplatePackage::Listing& listing) const;
    // What went wrong with a run that ended with exitCode, or an empty text. encrypted tells
    // whether the entries concerned are encrypted.
    QString Failure(int exitCode, const QByteArray& output, bool encrypted) const;
};
