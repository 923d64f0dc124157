/*
 * Chooses and drives the program that reads one template package. Find sends 7z and zip packages
 * to the 7-Zip archiver. For a package with the RAR signature it walks kRarTools and takes the
 * first installed tool, running each 7-Zip candidate to test for RAR support. The chosen reader
 * gives the listing command, parses that tool's listing into entries, builds the extraction
 * command and turns a run's exit code and output into a message. Each method switches on kind. The
 * SevenZip case breaks out to the shared PackageArchiver or TemplatePackage function after the
 * switch. Each parser refuses output it cannot read by clearing understood, and marks entries
 * whose type it cannot confirm as special.
 */
#include "templates/PackageReader.h"

#include "templates/PackageArchiver.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>

using TemplatePackage::Entry;
using TemplatePackage::Listing;

namespace {

// The tools that read RAR, in the order they are tried: those that can decrypt come first, as
// packages made on Windows are encrypted; of the two that cannot, bsdtar's listing tells links
// apart and unrar-free's does not. The 7-Zip archivers count only when they report RAR support.
struct RarTool
{
    PackageReader::Kind kind;
    // Extracts; null for SevenZip, whose programs come from PackageArchiver::Candidates.
    const char* program;
    // Lists; null when the extracting program lists too.
    const char* lister;
};
constexpr RarTool kRarTools[] = {
    {PackageReader::SevenZip, nullptr, nullptr},
    {PackageReader::Unrar, "unrar", nullptr},
    {PackageReader::Unar, "unar", "lsar"},
    {PackageReader::Bsdtar, "bsdtar", nullptr},
    {PackageReader::UnrarFree, "unrar-free", nullptr},
};

QString Password()
{
    // No "-p" is attached here; each tool's password switch is added where its arguments are
    // built.
    return QLatin1String(TemplatePackage::kPassword);
}

// Whether a 7-Zip program lists RAR among its formats ("i").
bool SevenZipReadsRar(const QString& program)
{
    QProcess process;
    // "i" prints the formats this build supports.
    PackageArchiver::Prepare(process, program, {QStringLiteral("i")});
    process.start();
    // A program that does not finish within ten seconds is killed and counted as not reading RAR.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    bool formats = false;
    for (const QByteArray& line : process.readAll().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // A line ending with a colon is a section header, and only lines inside the "Formats:"
        // section are compared.
        if (trimmed.endsWith(':')) {
            formats = trimmed == "Formats:";
            continue;
        }
        // A format line: its flags, the format's name, its extensions and signature.
        const QList<QByteArray> words = trimmed.simplified().split(' ');
        // The name is looked for only among the first three words, where the flags and the name
        // stand, not among the extensions and signature after them.
        for (qsizetype i = 0; formats && i < qMin<qsizetype>(words.size(), 3); ++i) {
            if (words[i] == "Rar" || words[i] == "Rar5")
                return true;
        }
    }
    return false;
}

bool IsCount(const QJsonValue& value)
{
    // Accepts only whole, non-negative JSON numbers up to 2^53, the range in which a double holds
    // every integer exactly. A non-number gives -1 and fails.
    const double d = value.toDouble(-1);
    return value.isDouble() && d >= 0 && d <= 9007199254740992.0 && std::floor(d) == d;
}

// lsar's JSON listing ("-j").
Listing ParseLsar(const QByteArray& output)
{
    Listing listing;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(output, &error);
    const QJsonObject root = doc.object();
    const QJsonValue contents = root.value(QLatin1String("lsarContents"));
    // A parse error, a document that is not an object, missing contents or a non-zero lsarError
    // each refuse the whole listing.
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !contents.isArray() ||
        root.value(QLatin1String("lsarError")).toDouble() != 0) {
        listing.understood = false;
        return listing;
    }
    listing.type = root.value(QLatin1String("lsarFormatName")).toString();
    for (const QJsonValue& value : contents.toArray()) {
        const QJsonObject o = value.toObject();
        const QJsonValue name = o.value(QLatin1String("XADFileName"));
        const QJsonValue index = o.value(QLatin1String("XADIndex"));
        // The index is capped at 1e9 so toInt holds it. A malformed entry refuses the whole
        // listing rather than being skipped.
        if (!value.isObject() || !name.isString() || !IsCount(index) || index.toDouble() > 1e9) {
            listing.understood = false;
            return listing;
        }
        Entry e;
        e.path = name.toString();
        e.index = index.toInt();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!it.key().startsWith(QLatin1String("XADIs")))
                continue;
            const bool set = it->isBool() ? it->toBool() : it->toDouble(1) != 0;
            if (!set)
                continue;
            if (it.key() == QLatin1String("XADIsDirectory"))
                e.directory = true;
            else if (it.key() == QLatin1String("XADIsEncrypted"))
                e.encrypted = true;
            else
                e.special = true; // a link, a device, a pipe, a fork, or something new
        }
        const QJsonValue mode = o.value(QLatin1String("XADPosixPermissions"));
        if (!mode.isUndefined()) {
            // 0170000 masks the POSIX file-type bits, which must be 040000 for a directory or
            // 0100000 for a regular file. Example: a symbolic link with mode 0120777 masks to
            // 0120000, matches neither and is special. A mode that is not a count gives -1 and is
            // special.
            const int type = IsCount(mode) ? int(qint64(mode.toDouble()) & 0170000) : -1;
            if (type != (e.directory ? 040000 : 0100000))
                e.special = true;
        }
        const QJsonValue size = o.value(QLatin1String("XADFileSize"));
        // A file without a usable size is special, but a directory may lack one.
        if (IsCount(size))
            e.size = qint64(size.toDouble());
        else if (!e.directory)
            e.special = true;
        listing.entries.append(e);
    }
    return listing;
}

// bsdtar's long listing ("-tv"): mode, links, owner, group, size, date, name.
Listing ParseBsdtar(const QByteArray& output)
{
    // Captures the type letter, the size and everything after the date as the name. The date ends
    // in either a year or a time.
    static const QRegularExpression line(
        QStringLiteral("^([-dlbcps])[-rwxsStT]{9}[+@.]?\\s+\\d+\\s+\\S+\\s+\\S+\\s+(\\d+)\\s+"
                       "[A-Z][a-z]{2}\\s+\\d{1,2}\\s+(?:\\d{4}|\\d{1,2}:\\d{2})\\s(.+)$"));
    Listing listing;
    for (const QByteArray& raw : output.split('\n')) {
        // Blank lines, such as the empty piece after the final newline, are skipped. Any other
        // line that does not match refuses the listing.
        if (raw.trimmed().isEmpty())
            continue;
        const auto match = line.match(QString::fromUtf8(raw));
        bool ok = false;
        const qint64 size = match.captured(2).toLongLong(&ok);
        if (!match.hasMatch() || !ok) {
            listing.understood = false;
            return listing;
        }
        Entry e;
        e.path = match.captured(3);
        e.size = size;
        e.directory = match.captured(1) == u"d";
        // The trailing slash is removed so the path names the directory itself.
        if (e.directory && e.path.endsWith(u'/'))
            e.path.chop(1);
        // A symbolic link is followed by " -> " and its target, a hard link is a plain file
        // followed by " link to "; a name holding either cannot be told from a link.
        if (match.captured(1) == u"l" && e.path.contains(QLatin1String(" -> ")))
            e.path.truncate(e.path.indexOf(QLatin1String(" -> ")));
        // Any type letter other than "-" or "d" is special. After a symbolic link's target is cut
        // off, a remaining " -> " or any " link to " in the name also makes the entry special,
        // covering hard links and names that only look like links.
        e.special = (!e.directory && match.captured(1) != u"-") ||
                    e.path.contains(QLatin1String(" link to ")) ||
                    e.path.contains(QLatin1String(" -> "));
        listing.entries.append(e);
    }
    return listing;
}

// unrar-free's listing ("-t"): between two rules of dashes, a line " name" and a line of size,
// date, time and attributes for each entry.
Listing ParseUnrarFree(const QByteArray& output)
{
    static const QRegularExpression details(
        QStringLiteral("^\\s+(\\d+)\\s+\\d\\d-\\d\\d-\\d\\d\\s+\\d\\d:\\d\\d\\s+([.A-Z]{6})\\s*$"));
    Listing listing;
    int rules = 0;
    QString name;
    bool named = false;
    for (const QByteArray& raw : output.split('\n')) {
        // Carriage returns are dropped so CR LF output parses the same.
        const QString line = QString::fromUtf8(raw).remove(u'\r');
        if (line.startsWith(QLatin1String("-----"))) {
            // The second rule ends the entries, and anything after it is ignored.
            if (++rules == 2)
                break;
            continue;
        }
        // Lines before the first rule are header text.
        if (rules != 1)
            continue;
        if (!named) {
            // A name line must start with a space and hold at least one character after it.
            if (!line.startsWith(u' ') || line.size() < 2) {
                listing.understood = false;
                return listing;
            }
            name = line.mid(1);
            named = true;
            continue;
        }
        const auto match = details.match(line);
        bool ok = false;
        const qint64 size = match.captured(1).toLongLong(&ok);
        if (!match.hasMatch() || !ok) {
            listing.understood = false;
            return listing;
        }
        Entry e;
        e.path = name;
        e.size = size;
        // The six-character attribute field holds 'D' for a directory.
        e.directory = match.captured(2).contains(u'D');
        listing.entries.append(e);
        named = false;
    }
    // Example: output that stops after a name line but before its details leaves named true and
    // refuses the listing. Output with no second rule is refused too.
    listing.understood = rules == 2 && !named;
    return listing;
}

// RARLAB unrar's technical listing ("lt"): "Name:", "Type:", "Size:", "Flags:" lines per entry.
Listing ParseUnrar(const QByteArray& output)
{
    Listing listing;
    QList<bool> typed;
    for (const QByteArray& raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Lines without ": " are skipped, so blank lines and separators are ignored.
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        if (colon < 0)
            continue;
        const QString key = line.left(colon);
        const QString value = line.mid(colon + 2);
        if (key == u"Name") {
            // Each "Name" line starts a new entry, and the lines that follow belong to it until
            // the next Name. typed records, per entry, whether a Type line was seen.
            listing.entries.append({value, -1, false, false, false, -1});
            typed.append(false);
            continue;
        }
        // Lines before the first Name describe the archive; only Details is kept, as the listing's
        // type.
        if (listing.entries.isEmpty()) {
            if (key == u"Details")
                listing.type = value;
            continue;
        }
        Entry& e = listing.entries.back();
        if (key == u"Type") {
            typed.back() = true;
            e.directory = value == u"Directory";
            // Any type other than File or Directory, such as a link, is special.
            e.special = value != u"File" && value != u"Directory";
        } else if (key == u"Size") {
            bool ok = false;
            e.size = value.toLongLong(&ok);
            // An unreadable size is set back to -1 so the pass after the loop marks a file
            // special.
            if (!ok)
                e.size = -1;
        } else if (key == u"Flags") {
            e.encrypted = value.contains(QLatin1String("encrypted"));
        }
    }
    // Once every line is read, an entry with no Type line or a file with no size is special, and a
    // directory without a size gets 0.
    for (qsizetype i = 0; i < listing.entries.size(); ++i) {
        Entry& e = listing.entries[i];
        if (!typed[i] || (!e.directory && e.size < 0))
            e.special = true;
        if (e.directory && e.size < 0)
            e.size = 0;
    }
    return listing;
}

QString Damaged()
{
    return QStringLiteral("模板包已损坏或无法读取,操作失败.");
}

QString WrongPassword(bool orDamaged)
{
    return orDamaged ? QStringLiteral("模板包密码错误或已损坏,导入失败.")
                     : QStringLiteral("模板包密码错误,导入失败.");
}

// What to install when the RAR tool found cannot decrypt.
QString DecryptingTools()
{
    return QStringLiteral("请安装unar、unrar或带RAR支持的7z后再导入.");
}

QString Generic(int exitCode)
{
    return QStringLiteral("解压程序出错(返回值%1),操作失败.").arg(exitCode);
}

bool ContainsAny(const QByteArray& output, std::initializer_list<const char*> markers)
{
    for (const char* marker : markers) {
        if (output.contains(marker))
            return true;
    }
    return false;
}

} // namespace

std::optional<PackageReader> PackageReader::Find(const QString& programFolder,
                                                 const QString& package)
{
    if (!IsRar(package)) {
        // Packages that are not RAR go to the 7-Zip archiver, which both lists and extracts.
        const QString archiver = PackageArchiver::Find(programFolder);
        if (archiver.isEmpty())
            return std::nullopt;
        return PackageReader{SevenZip, archiver, archiver};
    }
    // Tools are tried in kRarTools order, and the first one that qualifies is returned.
    for (const RarTool& tool : kRarTools) {
        if (tool.kind == SevenZip) {
            // Each 7-Zip candidate is run with "i", and the first that lists RAR is used.
            for (const QString& archiver : PackageArchiver::Candidates(programFolder)) {
                if (SevenZipReadsRar(archiver))
                    return PackageReader{SevenZip, archiver, archiver};
            }
            continue;
        }
        const QString program = QStandardPaths::findExecutable(QLatin1String(tool.program));
        const QString lister =
            tool.lister ? QStandardPaths::findExecutable(QLatin1String(tool.lister)) : program;
        if (program.isEmpty() || lister.isEmpty())
            continue;
        // Debian points "unrar" at unrar-free when the non-free unrar is not installed.
        if (tool.kind == Unrar &&
            QFileInfo(program).canonicalFilePath().contains(QLatin1String("unrar-free")))
            continue;
        return PackageReader{tool.kind, program, lister};
    }
    return std::nullopt;
}

bool PackageReader::IsRar(const QString& package)
{
    QFile file(package);
    // Compares the first six bytes with the start of the RAR signature, shared by RAR 4 and RAR 5
    // archives. A file that cannot be opened or is shorter than six bytes is not RAR.
    return file.open(QIODevice::ReadOnly) && file.read(6) == QByteArray("Rar!\x1a\x07", 6);
}

QString PackageReader::NoRarTool()
{
    return QStringLiteral("此模板包是RAR格式,需要安装能读取RAR的程序(带RAR支持的7z、unrar、unar、"
                          "bsdtar或unrar-free)后才能导入.");
}

QString PackageReader::Name() const
{
    return QFileInfo(program).fileName();
}

QString PackageReader::CannotDecrypt(bool certain) const
{
    // Example: for program "/usr/bin/bsdtar", Name() gives "bsdtar", which starts the message.
    const QString help = QStringLiteral("%1不能解密加密的RAR;").arg(Name()) + DecryptingTools();
    return (certain ? QStringLiteral("此RAR模板包的内容已加密,")
                    : QStringLiteral("无法读出此RAR模板包的描述文件:它可能已加密,")) +
           help;
}

QStringList PackageReader::ListArguments(const QString& package) const
{
    switch (kind) {
    case SevenZip:
        break;
    case Unrar:
        // "-cfg-" makes unrar ignore its configuration file and environment settings, so they
        // cannot change the listing.
        return {QStringLiteral("lt"), QStringLiteral("-cfg-"), QStringLiteral("-p") + Password(),
                QStringLiteral("--"), package};
    case Unar:
        // "-j" asks lsar for JSON and "-nr" stops it recursing into archives inside the package.
        // The password follows "-p" as a separate argument.
        return {QStringLiteral("-j"), QStringLiteral("-nr"), QStringLiteral("-p"), Password(),
                package};
    case Bsdtar:
        return {QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("-f"), package};
    case UnrarFree:
        return {QStringLiteral("-t"), package};
    }
    // SevenZip, and any kind not handled above, uses the 7-Zip listing.
    return PackageArchiver::ListArguments(package);
}

Listing PackageReader::ParseListing(const QByteArray& output) const
{
    switch (kind) {
    case SevenZip:
        break;
    case Unrar:
        return ParseUnrar(output);
    case Unar:
        return ParseLsar(output);
    case Bsdtar:
        return ParseBsdtar(output);
    case UnrarFree:
        return ParseUnrarFree(output);
    }
    return TemplatePackage::ParseListing(output);
}

QStringList PackageReader::ExtractArguments(const QString& package, const QString& folder,
                                            const QStringList& paths, const Listing& listing) const
{
    switch (kind) {
    case SevenZip:
        break;
    case Unrar:
        // unrar takes a last argument ending in "/" as the destination folder. "-o+" overwrites
        // existing files.
        return QStringList{QStringLiteral("x"),
                           QStringLiteral("-cfg-"),
                           QStringLiteral("-o+"),
                           QStringLiteral("-y"),
                           QStringLiteral("-p") + Password(),
                           QStringLiteral("--"),
                           package} +
               paths + QStringList{folder + u'/'};
    case Unar: {
        // By number, so no name is taken as a pattern.
        QStringList arguments{QStringLiteral("-f"),
                              QStringLiteral("-D"),
                              QStringLiteral("-nr"),
                              QStringLiteral("-k"),
                              QStringLiteral("skip"),
                              QStringLiteral("-p"),
                              Password(),
                              QStringLiteral("-o"),
                              folder,
                              QStringLiteral("-i"),
                              package};
        for (const Entry& e : listing.entries) {
            // Paths are matched against the listing and each matching entry's index is passed, so
            // a path listed twice adds both indexes.
            if (paths.contains(e.path))
                arguments.append(QString::number(e.index));
        }
        return arguments;
    }
    case Bsdtar: {
        // "--no-same-owner" leaves extracted files owned by the user running the extraction.
        QStringList arguments{QStringLiteral("-x"), QStringLiteral("--no-same-owner"),
                              QStringLiteral("-f"), package,
                              QStringLiteral("-C"), folder,
                              QStringLiteral("--")};
        // A backslash is put before each "*", "?", "[" and backslash so bsdtar matches it
        // literally. Example: "a[1].xml" becomes "a\[1].xml".
        static const QRegularExpression pattern(QStringLiteral("([*?\\[\\\\])"));
        for (const QString& path : paths)
            arguments.append(QString(path).replace(pattern, QStringLiteral("\\\\1")));
        return arguments;
    }
    case UnrarFree:
        // It extracts into the working folder.
        return QStringList{QStringLiteral("-x"), QStringLiteral("-f"), package} + paths;
    }
    return PackageArchiver::ExtractArguments(package, folder, paths);
}

QString PackageReader::Failure(int exitCode, const QByteArray& output, bool encrypted) const
{
    switch (kind) {
    case SevenZip:
        break;
    case Unrar:
        if (exitCode == 0)
            return {};
        // Exit code 11 or a password message is reported as a wrong password.
        if (exitCode == 11 ||
            ContainsAny(output, {"password is incorrect", "Incorrect password", "wrong password"}))
            return WrongPassword(false);
        // On encrypted entries a checksum or corruption failure is reported as wrong password or
        // damage, since the two look alike.
        if (exitCode == 3 || ContainsAny(output, {"Checksum error", "CRC failed", "is corrupt",
                                                  "Unexpected end of archive", "not RAR archive"}))
            return encrypted ? WrongPassword(true) : Damaged();
        return Generic(exitCode);
    case Unar:
        // "ncorrect" matches both "Incorrect" and "incorrect".
        if (ContainsAny(output, {"requires a password", "ncorrect password"}))
            return WrongPassword(false);
        // A wrong key shows as a checksum or other failure of the entry.
        if (encrypted && output.contains("Failed!"))
            return WrongPassword(true);
        // Success needs both a zero exit code and no "Failed!" in the output.
        return exitCode == 0 && !output.contains("Failed!") ? QString() : Damaged();
    case Bsdtar:
    case UnrarFree:
        // "ncrypt" matches "Encrypted", "encrypted" and "encryption". It is checked before the
        // exit code, so encrypted contents are reported even when the run succeeded.
        if (output.contains("ncrypt"))
            return CannotDecrypt();
        // They fail on a RAR package when they cannot make sense of it, and on encrypted RAR 5
        // contents, which they do not recognise as encrypted.
        if (exitCode == 0)
            return {};
        return QStringLiteral("模板包已损坏,或已加密而%1不能解密RAR;").arg(Name()) +
               DecryptingTools();
    }
    // SevenZip reaches the 7-Zip failure text here.
    return PackageArchiver::Failure(exitCode, output);
}
