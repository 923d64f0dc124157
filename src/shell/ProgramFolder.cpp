/*
 * Chooses the folder the program's data lives in. A program folder that holds the catalog and is
 * writable is used as it is. Otherwise a per-user folder under the generic data location is used,
 * filled on first use from the program folder or the installed samples. GetDataFolder makes this
 * choice once per process. Seeding copies only missing data files and writes the catalog last, so
 * the catalog's presence marks a folder as filled.
 */
#include "shell/ProgramFolder.h"

#include "templates/XmlFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

#ifndef DOLVANE_SAMPLES_FROM_PROGRAM
// Resolved against the program folder and cleaned, so /opt/dolvane/bin gives /opt/share/dolvane.
#define DOLVANE_SAMPLES_FROM_PROGRAM "../../share/dolvane"
#endif

namespace {

// Whether this file exists is the sole test of whether a folder holds data.
const QString kCatalog = QStringLiteral("ExpressCompany.xml");

bool HoldsData(const QString& folder)
{
    return QFileInfo(folder + u'/' + kCatalog).isFile();
}

bool Writable(const QString& folder)
{
    // access() also says no on a read-only mount, and asks for this user's rights.
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

// A read-only portable folder holds the programs beside the data; only the data is copied.
bool IsData(const QFileInfo& file)
{
    return !file.isExecutable() && file.suffix() != QLatin1String("so");
}

// The whole file is read into memory first, and success needs both a clean read and a zero result
// from XmlFile::WriteBytes.
bool CopyDurably(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    return in.error() == QFileDevice::NoError && XmlFile::WriteBytes(to, bytes) == 0;
}

} // namespace

QString GetProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString GetDataFolder()
{
    // A function-local static, so the first call decides and later calls reuse that answer.
    static const QString folder = DataFolderFor(GetProgramFolder());
    return folder;
}

QString DataFolderFor(const QString& program)
{
    const QString samples =
        QDir::cleanPath(program + QStringLiteral("/" DOLVANE_SAMPLES_FROM_PROGRAM));
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/dolvane");
    return ChooseDataFolder(program, samples, user);
}

QString ChooseDataFolder(const QString& programFolder, const QString& installedSamples,
                         const QString& userFolder)
{
    const bool portable = HoldsData(programFolder);
    if (portable && Writable(programFolder))
        return programFolder;
    // A portable but read-only program folder becomes the source of samples instead of the
    // installed ones.
    const QString samples = portable ? programFolder : installedSamples;
    // Seeding happens only while the user folder lacks the catalog and the source has it. A failed
    // seed only warns, and the user folder is returned anyway.
    if (!HoldsData(userFolder) && HoldsData(samples) && !SeedDataFolder(samples, userFolder))
        qWarning("Dolvane: the data folder %s could not be filled from %s",
                 qUtf8Printable(userFolder), qUtf8Printable(samples));
    return userFolder;
}

bool SeedDataFolder(const QString& samples, const QString& target)
{
    if (!QDir().mkpath(target))
        return false;
    const QDir from(QFileInfo(samples).absoluteFilePath());
    bool ok = true;
    QDirIterator it(from.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString relative = from.relativeFilePath(entry.filePath());
        const QString to = target + u'/' + relative;
        // The call comes before `&& ok`, so every entry is still tried after an earlier failure.
        if (entry.isDir())
            ok = QDir().mkpath(to) && ok;
        else if (IsData(entry) && relative != kCatalog && !QFileInfo::exists(to))
            ok = CopyDurably(entry.filePath(), to) && ok;
    }
    const QString catalog = target + u'/' + kCatalog;
    // The catalog is copied only after every other entry succeeded. If anything failed it stays
    // absent, and the next start seeds the folder again.
    if (ok && !QFileInfo::exists(catalog))
        ok = CopyDurably(samples + u'/' + kCatalog, catalog);
    return ok;
}
