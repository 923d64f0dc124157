/*
 * Tests the template package core without any dialog: reading profile files, the description a
 * package carries, choosing an archiver, parsing archiver listings, and the checks and
 * installation that follow. Listings are built as text and fed to ParseListing; CheckListing and
 * CheckDescription turn the result into a refusal message, where empty means accepted and cases
 * match a fragment of the message. Reader tests write fake tool scripts into a temporary folder.
 * The install tests build a program folder with an old entry and an unpacked package beside it,
 * then compare files and catalog after Install.
 */
#include "core/CoreFolder.h"
#include "templates/IniFile.h"
#include "templates/PackageArchiver.h"
#include "templates/PackageReader.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplatePackage.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Prefixes the FF FE byte order mark and appends the string's native UTF-16 code units, two bytes
// each, so the bytes are little-endian only on a little-endian host.
QByteArray Utf16Le(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

TEST(IniFileTest, ReadsTheEncodingsAndRulesOfProfileFiles)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QString name;
    } cases[] = {
        {"UTF-8", "[Main]\r\nName=顺达\r\n", QStringLiteral("顺达")},
        {"UTF-16 with BOM", Utf16Le(QStringLiteral("[Main]\r\nName=顺达\r\n")),
         QStringLiteral("顺达")},
        {"GBK", "[Main]\r\nName=\xCB\xB3\xB4\xEF\r\n", QStringLiteral("顺达")},
        {"case, blanks and quotes", "[ main ]\nNAME = \"a b\" \n", QStringLiteral("a b")},
        {"another section", "[Other]\nName=x\n", QStringLiteral("error")},
        {"cut to 63", "[Main]\nName=" + QByteArray(70, 'n') + "\n", QString(63, u'n')},
    };
    // Each case gets its own folder and reads Main/Name with "error" as default: the same name
    // from UTF-8, UTF-16 with BOM or GBK; section and key matched regardless of case and blanks,
    // quotes stripped; the default when only another section exists; 70 characters cut to 63.
    for (const Case& c : cases) {
        CoreFolder folder;
        folder.write(QStringLiteral("t.ini"), c.bytes);
        CIniFile ini;
        ASSERT_TRUE(ini.Load(folder.file(QStringLiteral("t.ini")))) << c.what;
        EXPECT_EQ(
            ini.GetString(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral("error")),
            c.name)
            << c.what;
    }
    CoreFolder folder;
    folder.write(QStringLiteral("n.ini"), "[Main]\nPaperSizex=12abc\nOffsetx=x\n");
    CIniFile ini;
    ASSERT_TRUE(ini.Load(folder.file(QStringLiteral("n.ini"))));
    // Integers come from their leading digits: "12abc" gives 12 and "x" gives 0, while only an
    // absent key returns the default -1.
    EXPECT_EQ(ini.GetInt(QStringLiteral("Main"), QStringLiteral("PaperSizex"), -1), 12);
    EXPECT_EQ(ini.GetInt(QStringLiteral("Main"), QStringLiteral("Offsetx"), -1), 0);
    EXPECT_EQ(ini.GetInt(QStringLiteral("Main"), QStringLiteral("Offsety"), -1), -1);
    EXPECT_FALSE(ini.Load(folder.file(QStringLiteral("missing.ini"))));
}

TEST(TemplatePackageTest, DescriptionKeepsTheCatalogTextsAndKeyOrder)
{
    CoreFolder folder;
    CatalogEntry entry;
    entry.name = QStringLiteral("顺达快递");
    entry.properties = QStringLiteral("Other_Hide");
    entry.import = QStringLiteral("abc.png");
    entry.paperSizeXText = QStringLiteral("02300");
    entry.paperSizeYText = QStringLiteral("1270");
    entry.offsetXText = QStringLiteral("-4");
    entry.offsetYText = QString();
    const QString path = folder.file(QStringLiteral("Template.ini"));
    // Texts are written as the catalog holds them, leading zero and empty value included, in a
    // fixed key order with CRLF line ends.
    ASSERT_TRUE(TemplatePackage::WriteDescription(path, entry));
    EXPECT_EQ(
        QString::fromUtf8(folder.read(QStringLiteral("Template.ini"))),
        QStringLiteral("[Main]\r\nName=顺达快递\r\nProperties=Other_Hide\r\nImport=abc.png\r\n"
                       "PaperSizex=02300\r\nPaperSizey=1270\r\nOffsetx=-4\r\nOffsety=\r\n"));
    const auto read = TemplatePackage::ReadDescription(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, entry.name);
    // Reading back parses the numbers: "02300" becomes 2300 and the empty Offsety becomes 0.
    EXPECT_EQ(read->paperSizeX, 2300);
    EXPECT_EQ(read->offsetY, 0);
}

TEST(PackageArchiverTest, TheOperatorsArchiverComesFirstWhenItCanRun)
{
    CoreFolder folder;
    folder.write(QStringLiteral("bin/my7z"), "#!/bin/sh\n");
    const QString tool = folder.file(QStringLiteral("bin/my7z"));
    // onPath, the result before any configuration, is the fallback the later checks expect.
    const QString onPath = PackageArchiver::Find(folder.path());
    auto configure = [&](const QString& archiver) {
        // The configured archiver is the Archiver attribute of Setup in WbxConfig.xml.
        folder.write(QStringLiteral("WbxConfig.xml"),
                     "<W><Setup PatternMenu=\"0\" Archiver=\"" + archiver.toUtf8() + "\"/></W>");
    };
    configure(tool);
    EXPECT_EQ(PackageArchiver::Find(folder.path()), onPath); // not executable
    // Once the owner may execute it, the configured script is chosen over what PATH offers.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(PackageArchiver::Find(folder.path()), tool);
    configure(folder.file(QStringLiteral("bin/none")));
    // A configured path to a missing file falls back to onPath as well.
    EXPECT_EQ(PackageArchiver::Find(folder.path()), onPath);
}

// Builds one listing entry as key = value lines, ended by the blank line that separates entries;
// by default a regular 10-byte file.
QByteArray Block(const QByteArray& path, const QByteArray& extra = "Attributes = A -rw-r--r--\n",
                 qint64 size = 10)
{
    return "Path = " + path + "\nSize = " + QByteArray::number(size) + "\n" + extra + "\n";
}

// The archive block with Type = 7z, then the dashed line after which entries start.
const QByteArray kHead = "--\nPath = p.wbp\nType = 7z\n\n----------\n";
// An accepted package: the description, the ViewData folder entry of size 0, and one file in each
// of ViewData, Coordinate and Element named after Pkg, 40 bytes in all.
const QByteArray kGood =
    Block("Template.ini") + Block("ViewData", "Attributes = D drwxr-xr-x\n", 0) +
    Block("ViewData/Pkg.png") + Block("Coordinate/Pkg.xml") + Block("Element/Pkg.xml");

// Each case appends one bad entry to the accepted kGood, so the refusal comes from that entry: an
// absolute or parent path, a link given by attributes or by a Hard Link line, a file outside the
// three folders or one level deeper, a backslash, a second Template.ini, or a file raising the
// total to kMaxUnpackedSize plus kGood's 40 bytes; the last case drops the description.
TEST(TemplatePackageTest, ListingIsRefusedForEveryHostileEntry)
{
    struct Case
    {
        const char* what;
        QByteArray entries;
        const char* refusal; // empty: accepted
    } cases[] = {
        {"well-formed", kGood, ""},
        {"absolute path", kGood + Block("/etc/passwd"), "绝对路径"},
        {"parent folder", kGood + Block("ViewData/../../x"), "\"..\""},
        {"symbolic link", kGood + Block("Element/x.xml", "Attributes = A lrwxrwxrwx\n"), "链接"},
        {"hard link",
         kGood + Block("ViewData/y.png", "Mode = -rw-r--r--\nHard Link = Template.ini\n"), "链接"},
        {"entry outside the folders", kGood + Block("evil.sh"), "多余"},
        {"nested folder", kGood + Block("ViewData/a/b.png"), "多余"},
        {"backslash", kGood + Block("ViewData\\x.png"), "多余"},
        {"duplicate", kGood + Block("Template.ini"), "重复"},
        {"bomb", kGood + Block("ViewData/big.png", "", TemplatePackage::kMaxUnpackedSize), "64MB"},
        {"no description", Block("ViewData/Pkg.png"), "Template.ini"},
    };
    // Every case must report type 7z from the header; an empty fragment means the listing must be
    // accepted, otherwise the refusal must contain it.
    for (const Case& c : cases) {
        const auto listing = TemplatePackage::ParseListing(kHead + c.entries);
        EXPECT_EQ(listing.type, u"7z");
        const QString refusal = TemplatePackage::CheckListing(listing);
        if (*c.refusal == 0)
            EXPECT_TRUE(refusal.isEmpty()) << c.what << ": " << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal)))
                << c.what << ": " << refusal.toStdString();
    }
}

// Import must be a bare name matching the packaged image, and the listing must hold exactly the
// files derived from it: path parts, another or a doubled extension are refused as a bad view file
// name, a different name leaves the Pkg files as extras, and an added spare image is an extra.
TEST(TemplatePackageTest, DescriptionMustNameExactlyThePackagedFiles)
{
    const auto good = TemplatePackage::ParseListing(kHead + kGood);
    struct Case
    {
        QString import;
        QByteArray more;
        const char* refusal;
    } cases[] = {
        {QStringLiteral("Pkg.png"), "", ""},
        {QStringLiteral("../Pkg.png"), "", "视图文件名"},
        {QStringLiteral("sub/Pkg.png"), "", "视图文件名"},
        {QStringLiteral("Pkg.jpg"), "", "视图文件名"},
        {QStringLiteral("Pkg.png.png"), "", "视图文件名"},
        {QStringLiteral("Other.png"), "", "多余"},
        {QStringLiteral("Pkg.png"), Block("ViewData/Spare.png"), "多余"},
    };
    for (const Case& c : cases) {
        TemplatePackage::Description d;
        d.name = QStringLiteral("n");
        d.import = c.import;
        // Cases without added entries reuse the already parsed good listing.
        const auto listing =
            c.more.isEmpty() ? good : TemplatePackage::ParseListing(kHead + kGood + c.more);
        const QString refusal = TemplatePackage::CheckDescription(d, listing);
        EXPECT_EQ(refusal.isEmpty(), *c.refusal == 0)
            << c.import.toStdString() << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
    }
    // A listing without the coordinate file is refused, and the message names that file's path.
    const auto missing = TemplatePackage::ParseListing(
        kHead + Block("Template.ini") + Block("ViewData/Pkg.png") + Block("Element/Pkg.xml"));
    TemplatePackage::Description d;
    d.name = QStringLiteral("n");
    d.import = QStringLiteral("Pkg.png");
    EXPECT_TRUE(TemplatePackage::CheckDescription(d, missing)
                    .contains(QStringLiteral("Coordinate/Pkg.xml")));
}

// Each RAR tool's listing, as the tool prints it: the four entries of a package and a folder
// come out as such, links and types the parser cannot tell are special, and output it cannot
// read refuses the listing.
TEST(PackageReaderTest, ListingsOfTheRarToolsAreParsedStrictly)
{
    // One lsar JSON entry: %1 is the name, %2 the index and %3 any further fields, filled in by
    // entry below.
    const QByteArray lsarEntry =
        R"({"XADFileName":"%1","XADIndex":%2,"XADFileSize":6,"XADPosixPermissions":33188%3})";
    auto lsar = [&](const QList<QByteArray>& entries) {
        return R"({"lsarFormatVersion":2,"lsarFormatName":"RAR","lsarContents":[)" +
               entries.join(',') + "]}";
    };
    auto entry = [&](const char* name, int index, const char* more = "") {
        return QByteArray(lsarEntry)
            .replace("%1", name)
            .replace("%2", QByteArray::number(index))
            .replace("%3", more);
    };
    // unrar-free prints each name on its own line, then a line with size, date and attributes; a D
    // in the attributes marks a folder.
    const QByteArray unrarFree =
        "\nunrar-free 0.1.3\n\nRAR archive p.wbp\n\nPathname/Comment\n"
        "                  Size   Date   Time     Attr\n"
        "----------------------------------------------\n"
        " ViewData\n                     0 01-01-25 00:00   .D....\n"
        " ViewData/Pkg.png\n                     6 01-01-25 00:00   .....A\n"
        "----------------------------------------------\n    2               6\n";
    // unrar's technical listing has one Name/Type block per entry; Type Directory marks a folder
    // and the encrypted flag an encrypted file.
    const QByteArray unrar = "Archive: p.wbp\nDetails: RAR 4\n\n"
                             "        Name: ViewData\n        Type: Directory\n\n"
                             "        Name: ViewData/Pkg.png\n        Type: File\n"
                             "        Size: 6\n       Flags: encrypted\n";
    // lsar keeps entries in listed order, takes links, unknown keys, modes that are no file and
    // missing sizes as special, and fails without an index, on an error key or on non-JSON; bsdtar
    // keeps names with blanks, drops the target after "->", keeps a "link to" name whole, marks
    // both links special and fails on a warning line; unrar-free fails when cut short; unrar marks
    // links and untyped entries special.
    struct Case
    {
        const char* what;
        PackageReader::Kind kind;
        QByteArray output;
        QStringList paths;   // every entry, in order; folders end with "/"
        QStringList special; // entries taken as special
        QStringList encrypted;
        bool understood;
    } cases[] = {
        {"lsar",
         PackageReader::Unar,
         lsar({entry("ViewData/Pkg.png", 0, R"(,"XADIsEncrypted":1)"),
               entry("ViewData", 1, R"(,"XADIsDirectory":1,"XADPosixPermissions":16877)")}),
         {"ViewData/Pkg.png", "ViewData/"},
         {},
         {"ViewData/Pkg.png"},
         true},
        {"lsar: a link, an unknown kind, a mode that is no file, no size",
         PackageReader::Unar,
         lsar({entry("a", 0, R"(,"XADIsLink":1)"), entry("b", 1, R"(,"XADIsSomethingNew":true)"),
               entry("c", 2, R"(,"XADPosixPermissions":4532)"),
               R"({"XADFileName":"d","XADIndex":3})"}),
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d"},
         {},
         true},
        {"lsar: no index",
         PackageReader::Unar,
         lsar({R"({"XADFileName":"a"})"}),
         {},
         {},
         {},
         false},
        {"lsar: an error",
         PackageReader::Unar,
         R"({"lsarError":2,"lsarContents":[]})",
         {},
         {},
         {},
         false},
        {"lsar: not JSON", PackageReader::Unar, "Couldn't open", {}, {}, {}, false},
        {"bsdtar",
         PackageReader::Bsdtar,
         "drwxr-xr-x  0 0      0           0 Jan  1  2025 ViewData\n"
         "-rw-r--r--  0 0      0           6 Jan  1 12:30 ViewData/Pkg 1.png\n"
         "lrwxrwxrwx  0 0      0           0 Jan  1  2025 Element/x.xml -> /etc/passwd\n"
         "-rw-r--r--  0 0      0           0 Jan  1  2025 Element/y.xml link to Template.ini\n",
         {"ViewData/", "ViewData/Pkg 1.png", "Element/x.xml", "Element/y.xml link to Template.ini"},
         {"Element/x.xml", "Element/y.xml link to Template.ini"},
         {},
         true},
        {"bsdtar: a warning among the entries",
         PackageReader::Bsdtar,
         "-rw-r--r--  0 0      0           6 Jan  1  2025 a\nbsdtar: Damaged archive\n",
         {},
         {},
         {},
         false},
        {"unrar-free",
         PackageReader::UnrarFree,
         unrarFree,
         {"ViewData/", "ViewData/Pkg.png"},
         {},
         {},
         true},
        {"unrar-free: cut short",
         PackageReader::UnrarFree,
         unrarFree.left(unrarFree.size() - 70),
         {},
         {},
         {},
         false},
        {"unrar",
         PackageReader::Unrar,
         unrar,
         {"ViewData/", "ViewData/Pkg.png"},
         {},
         {"ViewData/Pkg.png"},
         true},
        {"unrar: a link and an entry without a type",
         PackageReader::Unrar,
         "Name: a\nType: Symbolic link\nSize: 0\n\nName: b\nSize: 1\n",
         {"a", "b"},
         {"a", "b"},
         {},
         true},
    };
    // Output that is not understood must also be refused by CheckListing, so a parse failure never
    // passes as an empty listing.
    for (const Case& c : cases) {
        const auto listing = PackageReader{c.kind, "x", "x"}.ParseListing(c.output);
        EXPECT_EQ(listing.understood, c.understood) << c.what;
        if (!c.understood) {
            EXPECT_FALSE(TemplatePackage::CheckListing(listing).isEmpty()) << c.what;
            continue;
        }
        QStringList paths, special, encrypted;
        for (const auto& e : listing.entries) {
            // Folder entries get a trailing slash so one list compares names and folder flags
            // together.
            const QString path = e.path + (e.directory ? "/" : "");
            paths << path;
            if (e.special)
                special << path;
            if (e.encrypted)
                encrypted << path;
        }
        EXPECT_EQ(paths, c.paths) << c.what;
        EXPECT_EQ(special, c.special) << c.what;
        EXPECT_EQ(encrypted, c.encrypted) << c.what;
    }
}

// A 7-Zip archiver reads RAR packages only when it lists RAR among its formats.
TEST(PackageReaderTest, ASevenZipReadsRarOnlyWhenItListsTheFormat)
{
    CoreFolder folder;
    // r.wbp and z.wbp start with the leading bytes of a RAR and of a ZIP archive.
    folder.write(QStringLiteral("r.wbp"), QByteArray("Rar!\x1a\x07\x00", 7));
    folder.write(QStringLiteral("z.wbp"), "PK\x03\x04");
    const QString tool = folder.file(QStringLiteral("bin/7z"));
    folder.write(QStringLiteral("WbxConfig.xml"),
                 "<W><Setup Archiver=\"" + tool.toUtf8() + "\"/></W>");
    auto install = [&](const QByteArray& formats) {
        // The fake 7z is a shell script that prints the given text through printf, so each install
        // changes the formats it reports.
        folder.write(QStringLiteral("bin/7z"), "#!/bin/sh\nprintf '" + formats + "'\n");
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QByteArray path = qgetenv("PATH");
    // PATH points at a folder that does not exist, leaving only the configured script to be found.
    qputenv("PATH", QFile::encodeName(folder.file(QStringLiteral("none"))));
    // Rar appears as a row under Formats, so the RAR package gets the configured tool as a
    // SevenZip reader.
    install("Formats:\\n C...F..  7z  7z\\n  ....  Rar  rar r00\\n\\nCodecs:\\n");
    const auto reader = PackageReader::Find(folder.path(), folder.file(QStringLiteral("r.wbp")));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->kind, PackageReader::SevenZip);
    EXPECT_EQ(reader->program, tool);
    // A RAR codec alone is not the format.
    install("Formats:\\n C...F..  7z  7z\\nCodecs:\\n  0  Rar5\\n");
    // With only a codec named Rar5, Find gives no reader for the RAR package, while the ZIP
    // package is still read with the same tool.
    EXPECT_FALSE(PackageReader::Find(folder.path(), folder.file(QStringLiteral("r.wbp"))));
    EXPECT_EQ(PackageReader::Find(folder.path(), folder.file(QStringLiteral("z.wbp")))->program,
              tool);
    // The original PATH is put back so later tests search as before.
    qputenv("PATH", path);
}

// A program folder with one catalog entry and an unpacked package beside it.
struct InstallFixture : ::testing::Test
{
    CoreFolder program;
    QString unpack;
    TemplatePackage::Description description;
    const QByteArray catalog =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<C>\r\n"
        "<Template Name=\"Old\" Properties=\"Other\" Import=\"Pkg.png\" "
        "PaperSizex=\"1\" PaperSizey=\"2\" Offsetx=\"3\" Offsety=\"4\"/>\r\n</C>\r\n";

    void SetUp() override
    {
        // The program starts with one catalog entry, Old, importing Pkg.png, plus an old image and
        // old coordinates but no Element file.
        program.write(QStringLiteral("ExpressCompany.xml"), catalog);
        program.write(QStringLiteral("ViewData/Pkg.png"), "old image");
        program.write(QStringLiteral("Coordinate/Pkg.xml"), "old coordinates");
        // Each TemplateFiles path for Pkg.png is written into the unpack folder through a path
        // relative to the program folder, with "new " plus that path as content.
        unpack = TemplatePackage::CreateUnpackFolder(program.path());
        ASSERT_FALSE(unpack.isEmpty());
        for (const QString& file : TemplatePackage::TemplateFiles(QStringLiteral("Pkg.png")))
            program.write(QDir(program.path()).relativeFilePath(unpack + '/' + file),
                          "new " + file.toUtf8());
        description.name = QStringLiteral("New");
        description.properties = QStringLiteral("Hot");
        description.import = QStringLiteral("Pkg.png");
    }
};

TEST_F(InstallFixture, ReplacingUpdatesTheConflictingEntryInPlace)
{
    // With replacing allowed, the conflicting Old entry is updated in place: one entry remains,
    // renamed, and since the description sets no paper size its text becomes -1 rather than the
    // old 1.
    ASSERT_EQ(TemplatePackage::Install(program.path(), unpack, description, true), QString());
    const auto all = TemplateCatalog::ListAll(program.path());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].name, u"New");
    EXPECT_EQ(all[0].paperSizeXText, u"-1");
    // All three files come from the package, including the Element file that did not exist before.
    EXPECT_EQ(program.read(QStringLiteral("ViewData/Pkg.png")), "new ViewData/Pkg.png");
    EXPECT_EQ(program.read(QStringLiteral("Element/Pkg.xml")), "new Element/Pkg.xml");
}

TEST_F(InstallFixture, AFailureLeavesTheFoldersAndCatalogAsTheyWere)
{
    struct Case
    {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        // The element file's folder cannot be made: the two other files must not be copied.
        {"target folder blocked", [&] { program.write(QStringLiteral("Element"), "a file"); }},
        {"unreadable catalog",
         [&] { program.write(QStringLiteral("ExpressCompany.xml"), "<C><Template"); }},
        {"unpacked file is a link",
         [&] {
             const QString link = unpack + QStringLiteral("/Coordinate/Pkg.xml");
             QFile::remove(link);
             QFile::link(program.file(QStringLiteral("ExpressCompany.xml")), link);
         }},
    };
    // Each round reruns SetUp for a fresh catalog, old files and a new unpack folder, spoils one
    // thing and expects Install to fail with a message while catalog, old files and the ViewData
    // file count stay as they were.
    for (const Case& c : cases) {
        InstallFixture::SetUp();
        c.spoil();
        const QByteArray catalogBefore = program.read(QStringLiteral("ExpressCompany.xml"));
        EXPECT_FALSE(TemplatePackage::Install(program.path(), unpack, description, false).isEmpty())
            << c.what;
        EXPECT_EQ(program.read(QStringLiteral("ExpressCompany.xml")), catalogBefore) << c.what;
        EXPECT_EQ(program.read(QStringLiteral("ViewData/Pkg.png")), "old image") << c.what;
        EXPECT_EQ(program.read(QStringLiteral("Coordinate/Pkg.xml")), "old coordinates") << c.what;
        // Hidden files are counted too, so any extra or temporary file left in ViewData shows up.
        EXPECT_EQ(QDir(program.file(QStringLiteral("ViewData")))
                      .entryList(QDir::Files | QDir::Hidden)
                      .size(),
                  1)
            << c.what;
        // Drops the Element file the first case writes so later rounds start without it; when no
        // such file exists nothing changes.
        QFile::remove(program.file(QStringLiteral("Element")));
    }
}

} // namespace
