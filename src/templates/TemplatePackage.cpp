/*
 * Moves templates in and out of packages: a description ini plus the image, coordinate and element
 * files under the three kFolders. For import, ParseListing turns the archiver's listing into
 * entries, CheckListing and CheckDescription refuse anything beyond the expected files,
 * CreateUnpackFolder gives a private extraction folder that RemoveUnpackFolder deletes,
 * FindConflict reports a clashing catalog entry and Install copies the files and updates the
 * catalog. Export writes the description into TempFiles and has the archiver pack it with the
 * three files. The checks return an empty string on success and a message otherwise.
 */
#include "templates/TemplatePackage.h"

#include "templates/IniFile.h"
#include "templates/PackageArchiver.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateLayout.h"
#include "templates/XmlFile.h"
#include "xml/XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TemplatePackage {

namespace {

const QString kMain = QStringLiteral("Main");
// The only top-level folders a package may hold, and the ones Install requires to be real folders
// after unpacking.
const QStringList kFolders = {QStringLiteral("ViewData"), QStringLiteral("Coordinate"),
                              QStringLiteral("Element")};

QString Quoted(const QString& format, const QString& value)
{
    return format.arg(value);
}

QString TempFilesFolder(const QString& programFolder)
{
    return XmlFile::DataPath(programFolder, QStringLiteral("TempFiles"));
}

// A unix mode text such as "-rw-r--r--" or "lrwxrwxrwx" among the words of an attribute value.
QChar ModeType(const QString& value)
{
    // A type letter then nine permission letters, e.g. "lrwxrwxrwx" gives 'l'; the first matching
    // word wins and a value with none gives a null QChar.
    static const QRegularExpression mode(QStringLiteral("^[-dlbcps][-rwxsStT]{9}$"));
    for (const QString& word : value.split(u' ', Qt::SkipEmptyParts)) {
        if (mode.match(word).hasMatch())
            return word.front();
    }
    return {};
}

struct FileState
{
    bool regular = false;
    qint64 size = 0;
};

// The file itself, not what a link points to: a link, a special file or a file with a second
// name (a hard link to something else) is not regular here.
FileState Inspect(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // st_nlink == 1 is what refuses a second name; a path lstat cannot read gives {false, 0},
    // which Install reports as not a regular file.
    return {S_ISREG(st.st_mode) && st.st_nlink == 1, qint64(st.st_size)};
}

bool IsRealFolder(const QString& path)
{
    struct stat st
    {
    };
    // lstat does not follow links, so a link to a folder fails S_ISDIR and is refused.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies source to a hidden temporary file beside target, flushed to disk; the caller renames
// it into place. Empty on failure.
QString StageCopy(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // The copy is made in the target's own folder so the later rename stays on one file system and
    // swaps the name in one step.
    QTemporaryFile out(QFileInfo(target).absolutePath() + QStringLiteral("/.import-XXXXXX"));
    if (!out.open())
        return {};
    while (!in.atEnd()) {
        // An empty chunk before atEnd counts as a read error and a short write as a write error;
        // on either, the still auto-removing QTemporaryFile deletes the partial copy.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return {};
    }
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return {};
    // Without this the copy would be deleted when out goes out of scope.
    out.setAutoRemove(false);
    return out.fileName();
}

// Makes the renames in a folder durable before the catalog names what they put there.
void SyncFolder(const QString& folder)
{
    // Errors are ignored: a folder that cannot be opened is simply not synced.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool Rename(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// child chooses whether the attributes go on the current child (an existing Template being
// overwritten) or on the current element; they are written in the order AppendEntry uses.
void SetEntry(CXmlDocument& doc, const Description& d, bool child)
{
    auto text = [&](const char16_t* name, const QString& value) {
        child ? doc.SetChildAttribute(name, XmlFile::U16(value))
              : doc.SetAttribute(name, XmlFile::U16(value));
    };
    auto number = [&](const char16_t* name, int value) {
        child ? doc.SetChildAttribute(name, value) : doc.SetAttribute(name, value);
    };
    text(u"Name", d.name);
    text(u"Properties", d.properties);
    text(u"Import", d.import);
    number(u"PaperSizex", d.paperSizeX);
    number(u"PaperSizey", d.paperSizeY);
    number(u"Offsetx", d.offsetX);
    number(u"Offsety", d.offsetY);
}

// Puts the package's entry into the catalog document: over the first conflicting entry when
// replace is set, else as the root's last child.
bool PutEntry(CXmlDocument& doc, const Description& d, bool replace)
{
    doc.ResetPosition();
    if (!doc.FindElement())
        return false;
    // Matches on Name or Import, the rule FindConflict uses, so the entry overwritten is the
    // conflict reported; its Properties are overwritten too.
    if (replace) {
        const std::u16string name = XmlFile::U16(d.name);
        const std::u16string import = XmlFile::U16(d.import);
        while (doc.FindChildElement(u"Template")) {
            if (doc.GetChildAttribute(u"Name") == name ||
                doc.GetChildAttribute(u"Import") == import) {
                SetEntry(doc, d, true);
                return true;
            }
        }
        // No entry matched: the child search is rewound and the entry is appended as when replace
        // is unset.
        doc.ResetChildPosition();
    }
    if (!XmlFile::AddLastChild(doc, u"Template"))
        return false;
    SetEntry(doc, d, false);
    return true;
}

} // namespace

bool WriteDescription(const QString& path, const CatalogEntry& entry)
{
    CIniFile ini;
    ini.SetString(kMain, QStringLiteral("Name"), entry.name);
    ini.SetString(kMain, QStringLiteral("Properties"), entry.properties);
    // Replaces the last four characters with ".png"; for an import that passes IsImageName, as
    // Export checks before calling, the name is unchanged.
    ini.SetString(kMain, QStringLiteral("Import"),
                  entry.import.chopped(4) + QStringLiteral(".png"));
    // The paper size and offsets are copied as their stored text, not as reformatted numbers.
    ini.SetString(kMain, QStringLiteral("PaperSizex"), entry.paperSizeXText);
    ini.SetString(kMain, QStringLiteral("PaperSizey"), entry.paperSizeYText);
    ini.SetString(kMain, QStringLiteral("Offsetx"), entry.offsetXText);
    ini.SetString(kMain, QStringLiteral("Offsety"), entry.offsetYText);
    return ini.Save(path);
}

std::optional<Description> ReadDescription(const QString& path)
{
    CIniFile ini;
    if (!ini.Load(path))
        return std::nullopt;
    // Missing strings read as "error" and missing numbers as -1; CheckDescription refuses a name
    // equal to "error".
    const QString error = QStringLiteral("error");
    Description d;
    d.name = ini.GetString(kMain, QStringLiteral("Name"), error);
    d.properties = ini.GetString(kMain, QStringLiteral("Properties"), error);
    d.import = ini.GetString(kMain, QStringLiteral("Import"), error);
    d.paperSizeX = ini.GetInt(kMain, QStringLiteral("PaperSizex"), -1);
    d.paperSizeY = ini.GetInt(kMain, QStringLiteral("PaperSizey"), -1);
    d.offsetX = ini.GetInt(kMain, QStringLiteral("Offsetx"), -1);
    d.offsetY = ini.GetInt(kMain, QStringLiteral("Offsety"), -1);
    return d;
}

Listing ParseListing(const QByteArray& output)
{
    Listing listing;
    bool inEntries = false;
    Entry* entry = nullptr;
    for (const QByteArray& raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // A dashed line ends the header; only the header's first Type is kept and other header
        // lines are ignored.
        if (line.startsWith(QStringLiteral("----------"))) {
            inEntries = true;
            continue;
        }
        const qsizetype equals = line.indexOf(QStringLiteral(" = "));
        // Splits at the first " = ": "Size = 1024" gives key "Size" and value "1024", while
        // "Comment =" gives key "Comment" and an empty value.
        const QString key =
            equals < 0 ? line.chopped(line.endsWith(u'=') ? 1 : 0).trimmed() : line.left(equals);
        const QString value = equals < 0 ? QString() : line.mid(equals + 3);
        if (!inEntries) {
            if (key == u"Type" && listing.type.isEmpty())
                listing.type = value;
            continue;
        }
        if (key == u"Path") {
            // Each Path starts a new entry described by the keys after it; keys before the first
            // Path have no entry and are skipped.
            listing.entries.append({value, 0, false, false});
            entry = &listing.entries.back();
            continue;
        }
        if (!entry)
            continue;
        if (key == u"Size") {
            entry->size = value.toLongLong();
        } else if (key == u"Encrypted") {
            entry->encrypted = value == u"+";
        } else if (key == u"Folder") {
            // Folder flags only accumulate: once any key marks an entry as a folder, a later "-"
            // does not clear it.
            entry->directory = entry->directory || value == u"+";
        } else if (key == u"Attributes" || key == u"Mode") {
            const QChar type = ModeType(value);
            // E.g. "D drwxr-xr-x" is a folder by both tests, "A -rw-r--r--" by neither, and "A
            // lrwxrwxrwx" is special because its type letter is l.
            if (key == u"Attributes" && value.split(u' ').value(0).contains(u'D'))
                entry->directory = true;
            if (type == u'd')
                entry->directory = true;
            else if (!type.isNull() && type != u'-')
                entry->special = true;
        } else if ((key == u"Symbolic Link" || key == u"Hard Link" || key == u"Link") &&
                   !value.isEmpty()) {
            entry->special = true;
        }
    }
    return listing;
}

QString CheckListing(const Listing& listing)
{
    if (!listing.understood)
        return QStringLiteral("无法识别解压程序列出的条目,拒绝导入.");
    QSet<QString> seen;
    qint64 total = 0;
    bool description = false;
    for (const Entry& e : listing.entries) {
        const QString& p = e.path;
        if (p.startsWith(u'/'))
            return Quoted(QStringLiteral("模板包中有绝对路径\"%1\",拒绝导入."), p);
        // Both separators are tried, so a ".." between backslashes is caught as well as one
        // between slashes.
        if (p.split(u'/').contains(QStringLiteral("..")) ||
            p.split(u'\\').contains(QStringLiteral("..")))
            return Quoted(QStringLiteral("模板包中有含\"..\"的路径\"%1\",拒绝导入."), p);
        if (e.special)
            return Quoted(QStringLiteral("模板包中的\"%1\"是链接或特殊文件,拒绝导入."), p);
        const QStringList parts = p.split(u'/');
        // Accepted shapes: a folder named exactly one of kFolders; the description at the top; or
        // a file one level inside a kFolders folder, e.g. "Element/x.xml", but not "Element/" or
        // "Element/sub/x.xml". No backslash anywhere.
        const bool expected = !p.contains(u'\\') &&
                              (e.directory ? kFolders.contains(p)
                                           : (p == QLatin1String(kDescriptionName) ||
                                              (parts.size() == 2 && kFolders.contains(parts[0]) &&
                                               !parts[1].isEmpty() && parts[1] != u".")));
        if (!expected)
            return Quoted(QStringLiteral("模板包中有多余的条目\"%1\",拒绝导入."), p);
        if (seen.contains(p))
            return Quoted(QStringLiteral("模板包中的条目\"%1\"重复出现,拒绝导入."), p);
        seen.insert(p);
        description = description || p == QLatin1String(kDescriptionName);
        // Each size is tested alone before the running total grows, so total stays under twice the
        // limit and cannot overflow; a negative size is refused.
        if (e.size < 0 || e.size > kMaxUnpackedSize || (total += e.size) > kMaxUnpackedSize)
            return QStringLiteral("模板包解压后超过64MB,拒绝导入.");
    }
    if (!description)
        return QStringLiteral("模板包中没有Template.ini,导入失败.");
    return {};
}

// One ".png" file name: no folder, no "..", ".png" once and at its end, so that every rule
// that derives the layout files' names from it gives the same names.
static bool IsImageName(const QString& image)
{
    // size() > 4 keeps the base name non-empty: ".png" alone is refused, as is "a.png.png", where
    // ".png" occurs twice.
    return !image.contains(u'/') && !image.contains(u'\\') &&
           !image.contains(QStringLiteral("..")) && image.endsWith(QStringLiteral(".png")) &&
           image.count(QStringLiteral(".png")) == 1 && image.size() > 4;
}

QString CheckDescription(const Description& d, const Listing& listing)
{
    if (d.name == u"error" || d.name.trimmed().isEmpty())
        return QStringLiteral("模板包的描述文件无效,导入失败.");
    const QString& image = d.import;
    if (!IsImageName(image))
        return Quoted(QStringLiteral("模板包中的视图文件名\"%1\"无效,拒绝导入."), image);
    QStringList wanted = TemplateFiles(image);
    wanted.append(QLatin1String(kDescriptionName));
    // Folder entries are passed over; each file must be a wanted name and removeAll strikes it
    // off, so any name left is missing. Import "a.png" wants ViewData/a.png, Coordinate/a.xml,
    // Element/a.xml and the description.
    for (const Entry& e : listing.entries) {
        if (!e.directory && !wanted.contains(e.path))
            return Quoted(QStringLiteral("模板包中有多余的条目\"%1\",拒绝导入."), e.path);
        wanted.removeAll(e.path);
    }
    if (!wanted.isEmpty())
        return Quoted(QStringLiteral("模板包缺少\"%1\",导入失败."), wanted.front());
    return {};
}

QStringList TemplateFiles(const QString& import)
{
    const QString base = TemplateLayout::BaseName(import);
    // Install indexes its staged, targets and backups lists in step with this order.
    return {QStringLiteral("ViewData/") + import, QStringLiteral("Coordinate/") + base + ".xml",
            QStringLiteral("Element/") + base + ".xml"};
}

QString CreateUnpackFolder(const QString& programFolder)
{
    const QString tempFiles = TempFilesFolder(programFolder);
    if (!QDir().mkpath(tempFiles))
        return {};
    // The folder gets a unique suffix and outlives dir; deleting it is left to RemoveUnpackFolder.
    QTemporaryDir dir(tempFiles + QStringLiteral("/Package-XXXXXX"));
    if (!dir.isValid())
        return {};
    dir.setAutoRemove(false);
    return dir.path();
}

bool RemoveUnpackFolder(const QString& programFolder, const QString& folder)
{
    // canonicalFilePath resolves links and is empty for a path that does not exist, so a missing
    // TempFiles or folder is refused.
    const QString tempFiles = QFileInfo(TempFilesFolder(programFolder)).canonicalFilePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // The trailing '/' admits only folders strictly inside TempFiles: TempFiles itself and a
    // sibling such as TempFiles2 are refused.
    if (tempFiles.isEmpty() || !canonical.startsWith(tempFiles + u'/'))
        return false;
    return QDir(canonical).removeRecursively();
}

std::optional<CatalogEntry> FindConflict(const QString& programFolder, const Description& d)
{
    for (const CatalogEntry& e : TemplateCatalog::ListAll(programFolder)) {
        // The first entry in file order sharing the name or the image file name; PutEntry with
        // replace overwrites this same entry.
        if (e.name == d.name || e.import == d.import)
            return e;
    }
    return std::nullopt;
}

QString Install(const QString& programFolder, const QString& unpackFolder, const Description& d,
                bool replace)
{
    const QString failed = QStringLiteral("复制模板文件失败.");
    // The catalog first: one that exists but cannot be read is never written over, so the
    // import stops before any file is copied.
    const QString catalogPath = TemplateCatalog::CatalogPath(programFolder);
    CXmlDocument catalog;
    if (QFileInfo::exists(catalogPath)) {
        if (!XmlFile::Load(catalog, catalogPath))
            return QStringLiteral("模板配置文件无法读取,导入失败.");
    } else {
        catalog.SetDocumentText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                u"<ExpressCompany>\r\n</ExpressCompany>\r\n");
    }
    // The entry goes into the in-memory document only; the file is saved after every template file
    // is in place.
    if (!PutEntry(catalog, d, replace))
        return QStringLiteral("模板配置文件无法读取,导入失败.");

    // Every unpacked file is checked before anything is copied.
    const QStringList files = TemplateFiles(d.import);
    qint64 total = 0;
    for (const QString& folder : kFolders) {
        if (!IsRealFolder(unpackFolder + u'/' + folder))
            return Quoted(QStringLiteral("解压出的\"%1\"不是普通文件夹,拒绝导入."), folder);
    }
    for (const QString& file : files) {
        const FileState state = Inspect(unpackFolder + u'/' + file);
        if (!state.regular)
            return Quoted(QStringLiteral("解压出的\"%1\"不是普通文件,拒绝导入."), file);
        // The extracted files are held to the same size limit CheckListing applied to the listing.
        if ((total += state.size) > kMaxUnpackedSize)
            return QStringLiteral("模板包解压后超过64MB,拒绝导入.");
    }

    // Stage copies beside their targets, then rename them into place; files they replace are
    // kept aside until the catalog is written.
    QStringList staged;
    // After a rename a staged path no longer exists, so removing it simply fails.
    auto discard = [&] {
        for (const QString& path : staged)
            QFile::remove(path);
    };
    for (const QString& file : files) {
        const QString target = XmlFile::DataPath(programFolder, file);
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            discard();
            return failed;
        }
        const QString copy = StageCopy(unpackFolder + u'/' + file, target);
        if (copy.isEmpty()) {
            discard();
            return failed;
        }
        staged.append(copy);
    }
    QStringList targets, backups;
    auto rollBack = [&] {
        // Undoes renames in reverse: each new file is deleted and, where one was replaced, its
        // backup renamed back.
        for (qsizetype i = targets.size() - 1; i >= 0; --i) {
            QFile::remove(targets[i]);
            if (!backups[i].isEmpty())
                Rename(backups[i], targets[i]);
        }
    };
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString target = XmlFile::DataPath(programFolder, files[i]);
        QString backup;
        if (QFileInfo::exists(target)) {
            backup = staged[i] + QStringLiteral(".old");
            if (!Rename(target, backup)) {
                rollBack();
                discard();
                return failed;
            }
        }
        // target is recorded before its rename so rollBack also restores the backup when the
        // staged copy then fails to move.
        targets.append(target);
        backups.append(backup);
        if (!Rename(staged[i], target)) {
            rollBack();
            discard();
            return failed;
        }
    }
    for (const QString& target : targets)
        SyncFolder(QFileInfo(target).absolutePath());
    if (!XmlFile::Save(catalog, catalogPath)) {
        rollBack();
        return QStringLiteral("写入模板配置文件失败,导入失败.");
    }
    // Replaced files are deleted only after the catalog is saved.
    for (const QString& backup : backups) {
        if (!backup.isEmpty())
            QFile::remove(backup);
    }
    return {};
}

QString Export(const QString& programFolder, const CatalogEntry& entry, const QString& packagePath,
               const QString& archiver)
{
    if (!IsImageName(entry.import))
        return Quoted(QStringLiteral("模板的视图文件名\"%1\"不是.png文件名,无法导出."),
                      entry.import);
    const QStringList files = TemplateFiles(entry.import);
    for (const QString& file : files) {
        // All three files must exist before anything is written.
        if (!QFileInfo(XmlFile::DataPath(programFolder, file)).isFile())
            return Quoted(QStringLiteral("模板文件\"%1\"不存在,无法导出."), file);
    }
    const QString tempFiles = TempFilesFolder(programFolder);
    const QString descriptionPath = tempFiles + u'/' + QLatin1String(kDescriptionName);
    if (!QDir().mkpath(tempFiles) || !WriteDescription(descriptionPath, entry))
        return QStringLiteral("无法写入模板包描述文件,导出失败.");

    // A new package beside the chosen one; 7-Zip would otherwise add to an existing file.
    QString partPath;
    {
        QTemporaryFile part(packagePath + QStringLiteral(".XXXXXX.part"));
        if (part.open())
            partPath = part.fileName();
    } // removed here, so the packer creates it afresh
    QString failure =
        partPath.isEmpty() ? QStringLiteral("无法在所选位置写入模板包,导出失败.") : QString();
    constexpr int kTimeout = 5 * 60 * 1000;
    // Each step runs only while failure is empty: the description is added from TempFiles, then
    // the template files from the program folder under their relative names, the layout
    // CheckListing accepts.
    if (failure.isEmpty())
        failure = PackageArchiver::Run(
            archiver, PackageArchiver::AddArguments(partPath, {QLatin1String(kDescriptionName)}),
            tempFiles, kTimeout);
    if (failure.isEmpty())
        failure = PackageArchiver::Run(archiver, PackageArchiver::AddArguments(partPath, files),
                                       programFolder, kTimeout);
    // Only a complete package is renamed over packagePath, replacing any file there.
    if (failure.isEmpty() && !Rename(partPath, packagePath))
        failure = QStringLiteral("无法在所选位置写入模板包,导出失败.");
    // The temporary description is always deleted; the part file only on failure.
    QFile::remove(descriptionPath);
    if (!failure.isEmpty() && !partPath.isEmpty())
        QFile::remove(partPath);
    return failure;
}

} // namespace TemplatePackage
