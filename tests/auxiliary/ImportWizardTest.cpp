/*
 * Exercises the template package round trip: a template is exported from a sample folder into a
 * package, and packages are imported into another program folder by pressing the wizard's buttons
 * through each step. Packages come from the real archiver (7z, zip, tar) or, for RAR, from
 * in-memory builders read by whichever RAR reader is left on PATH. Prompts and file dialogs are
 * scripted with queued answers and paths. Each failing package must end with a logged message and
 * the start button reading 开始, with the program folder's files unchanged and nothing left under
 * TempFiles.
 */
#include "AuxiliaryFixture.h"
#include "RarArchive.h"
#include "auxiliary/Decompress.h"
#include "auxiliary/ExportTemplate.h"
#include "shell/PromptService.h"
#include "templates/TemplateCatalog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <unistd.h>

using namespace aux_test;

namespace {

// The wizard on a program folder, driven through its buttons with scripted prompts.
struct Wizard
{
    CDecompress dialog;
    explicit Wizard(const QString& folder) : dialog(folder) { dialog.show(); }

    QPushButton* Button(const char* id)
    {
        // Buttons are found by object name; a null result is not checked here.
        return dialog.findChild<QPushButton*>(QLatin1String(id));
    }
    QString StartText() { return Button("12010")->text(); }
    QStringList Lines()
    {
        QStringList lines;
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("12009"));
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    // Drops the first nine characters of the last log line, which are the HH:MM:SS time and the
    // space after it that the round-trip test checks. On an empty list, value() gives an empty
    // string.
    QString Last() { return Lines().value(Lines().size() - 1).mid(9); }
    // The queued path is what the next file dialog returns, so this button press picks up package
    // without any user interaction.
    void Choose(const QString& package)
    {
        CFileDialogService::queuePath(package);
        Button("12008")->click();
    }
    // Presses start and waits until the step's work has ended.
    bool Step()
    {
        // Start is disabled while a step runs, so its re-enabling marks the end of the step. A
        // false result means it stayed disabled past WaitFor's 60 s default.
        Button("12010")->click();
        return WaitFor([&] { return Button("12010")->isEnabled(); });
    }
    // A full import takes three presses, and the label moves from 下一步 (1/2) to 下一步 (2/2) and back
    // to 开始. A step that times out or shows another label ends the chain with false.
    bool Import(const QString& package)
    {
        Choose(package);
        return Step() && StartText() == u"下一步 (1/2)" && Step() &&
               StartText() == u"下一步 (2/2)" && Step() && StartText() == u"开始";
    }
};

struct ImportTest : ::testing::Test
{
    // source holds the template the export reads, target is the folder imports write into, and
    // outside keeps packages apart from both.
    testing_support::SampleFolder source;
    CoreFolder target;
    QTemporaryDir outside;

    void SetUp() override
    {
        CPromptService::clearRecords();
        // The target starts with a single catalog entry, 其他, so an imported template is added
        // after it and a package named 其他 conflicts with it.
        target.write(
            QStringLiteral("ExpressCompany.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ExpressCompany>\r\n"
            "<Template Name=\"其他\" Properties=\"Other\" Import=\"Other.png\" PaperSizex=\"1\" "
            "PaperSizey=\"2\" Offsetx=\"3\" Offsety=\"4\"/>\r\n</ExpressCompany>\r\n");
        // The wizard's scratch space; tests require it to hold nothing after each run.
        QDir().mkpath(target.file(QStringLiteral("TempFiles")));
    }
    QString Package(const char* name) const { return outside.path() + '/' + QLatin1String(name); }
};

TEST_F(ImportTest, ExportThenImportGivesTheSameTemplate)
{
    REQUIRE_ARCHIVER();
    const QString name = QStringLiteral("示例云捷物流");
    const QString package = Package("云捷 模板包.wbp");
    // A file already at the chosen path must be replaced by the export without any prompt, as the
    // empty prompt record below checks.
    testing_support::WriteAll(package, "an older file of that name, not a package");
    CFileDialogService::queuePath(package);
    CExportTemplate(source.path(), nullptr).Run(name);
    EXPECT_TRUE(CPromptService::texts().isEmpty())
        << CPromptService::texts().join('\n').toStdString();
    EXPECT_TRUE(TempFilesLeft(source.path()).isEmpty());

    Wizard wizard(target.path());
    ASSERT_TRUE(wizard.Import(package)) << wizard.Lines().join('\n').toStdString();
    const QStringList lines = wizard.Lines();
    // Every log line must start with a HH:MM:SS time followed by a non-space character.
    for (const QString& line : lines)
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d \\S")).match(line).hasMatch())
            << line.toStdString();
    EXPECT_EQ(wizard.Last(), QStringLiteral("已成功添加快递模板[%1],请继续操作.").arg(name));
    // The confirmation to add the template is the only prompt of a clean import.
    EXPECT_EQ(CPromptService::texts(),
              QStringList{QStringLiteral("请确认是否准备添加\"%1\"快递模板?").arg(name)});

    for (const QString& file : {QStringLiteral("ViewData/SampleYunjie.png"),
                                QStringLiteral("Coordinate/SampleYunjie.xml"),
                                QStringLiteral("Element/SampleYunjie.xml")})
        EXPECT_EQ(target.read(file), testing_support::ReadAll(source.file(file)))
            << file.toStdString();
    const auto original = TemplateCatalog::FindByName(source.path(), name);
    const auto imported = TemplateCatalog::FindByName(target.path(), name);
    ASSERT_TRUE(original && imported);
    // Index 1 places the new entry after the existing 其他 entry at index 0.
    EXPECT_EQ(imported->index, 1);
    EXPECT_EQ(QStringList({imported->name, imported->properties, imported->import,
                           imported->paperSizeXText, imported->paperSizeYText,
                           imported->offsetXText, imported->offsetYText}),
              QStringList({original->name, original->properties, original->import,
                           original->paperSizeXText, original->paperSizeYText,
                           original->offsetXText, original->offsetYText}));
    EXPECT_TRUE(TempFilesLeft(target.path()).isEmpty());
}

TEST_F(ImportTest, AConflictingNameIsReplacedOnlyWhenTheOperatorSaysYes)
{
    REQUIRE_ARCHIVER();
    // A zip package, encrypted with the package password, for a template already installed.
    const QString package = Package("zip.wbp");
    // The description names 其他, which the target catalog already holds, so the import has to ask
    // before replacing it.
    QMap<QString, QByteArray> files = PackageFiles(QStringLiteral("其他"));
    files[QStringLiteral("Template.ini")] =
        Description(QStringLiteral("其他"), QStringLiteral("Pkg.png"));
    MakePackage(package, files, {QStringLiteral("-tzip"), QStringLiteral("-pKelvoTrasUnDiPo")});

    const auto before = Snapshot(target.path());
    {
        Wizard wizard(target.path());
        wizard.Choose(package);
        ASSERT_TRUE(wizard.Step());
        // This no answers the conflict question of the second step. The wizard then returns to 开始
        // with the package field emptied.
        CPromptService::queueAnswer(false);
        ASSERT_TRUE(wizard.Step());
        EXPECT_EQ(wizard.StartText(), u"开始");
        EXPECT_TRUE(wizard.dialog.findChild<QLineEdit*>(QStringLiteral("12007"))->text().isEmpty());
        // The conflict question is the second prompt recorded.
        EXPECT_TRUE(CPromptService::texts().value(1).startsWith(
            QStringLiteral("快递模板配置文件中已存在\"其他\"")));
    }
    EXPECT_EQ(Snapshot(target.path()), before);
    EXPECT_TRUE(TempFilesLeft(target.path()).isEmpty());

    Wizard wizard(target.path());
    // Two yes answers: one for the add confirmation and one for the replacement.
    CPromptService::queueAnswer(true);
    CPromptService::queueAnswer(true);
    ASSERT_TRUE(wizard.Import(package)) << wizard.Lines().join('\n').toStdString();
    const auto all = TemplateCatalog::ListAll(target.path());
    // The entry is replaced rather than added, so the catalog still holds one entry, now with the
    // package's image and its Offsety of -4.
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].import, u"Pkg.png");
    EXPECT_EQ(all[0].offsetY, -4);
    EXPECT_EQ(target.read(QStringLiteral("Coordinate/Pkg.xml")),
              files[QStringLiteral("Coordinate/Pkg.xml")]);
}

TEST_F(ImportTest, BadAndHostilePackagesEndWithAMessageAndWriteNothing)
{
    REQUIRE_ARCHIVER();
    // A file outside the program folder. The absolute-path and link cases point at it, and it must
    // keep its content through every case.
    const QString secret = outside.path() + QStringLiteral("/secret.txt");
    testing_support::WriteAll(secret, "outside the program folder");
    QMap<QString, QByteArray> extra = PackageFiles();
    extra[QStringLiteral("run.sh")] = "#!/bin/sh";
    // One byte over the unpacked-size limit. Zeros keep the archive small while its unpacked size
    // exceeds the limit.
    const QByteArray zeros(TemplatePackage::kMaxUnpackedSize + 1, '\0');
    QMap<QString, QByteArray> bomb = PackageFiles();
    bomb[QStringLiteral("ViewData/Pkg.png")] = zeros;

    struct Case
    {
        const char* what;
        std::function<void(const QString&)> make;
        const char* message;
    } cases[] = {
        {"wrong password",
         [&](const QString& p) { MakePackage(p, PackageFiles(), PackSwitches("wrong")); },
         "密码错误"},
        {"damaged", [&](const QString& p) { testing_support::WriteAll(p, QByteArray(300, 'x')); },
         "已损坏"},
        {"no description",
         [&](const QString& p) {
             auto files = PackageFiles();
             files.remove(QStringLiteral("Template.ini"));
             MakePackage(p, files, PackSwitches());
         },
         "没有Template.ini"},
        {"entry outside the four", [&](const QString& p) { MakePackage(p, extra, PackSwitches()); },
         "多余"},
        {"absolute path",
         [&](const QString& p) {
             // -spf stores secret under its full path, so the zip holds an entry with an absolute
             // name.
             MakePackage(p, PackageFiles(), {QStringLiteral("-tzip"), QStringLiteral("-spf")},
                         {QStringLiteral("Template.ini"), secret});
         },
         "绝对路径"},
        {"parent folder",
         [&](const QString& p) {
             // The archiver runs from inner, so ../evil keeps its parent-folder prefix under -spf
             // and is the package's only entry.
             QTemporaryDir staging;
             QDir().mkpath(staging.path() + QStringLiteral("/inner"));
             testing_support::WriteAll(staging.path() + QStringLiteral("/evil"), "x");
             QFile::remove(p);
             RunArchiver(staging.path() + QStringLiteral("/inner"),
                         {"a", "-tzip", "-spf", "--", p, "../evil"});
         },
         "\"..\""},
        {"symbolic link",
         [&](const QString& p) {
             // Template.ini and the image are real files, while -snl stores Element/Pkg.xml as a
             // symbolic link to secret instead of its contents.
             QTemporaryDir staging;
             for (const QString& f :
                  {QStringLiteral("Template.ini"), QStringLiteral("ViewData/Pkg.png")}) {
                 QDir().mkpath(QFileInfo(staging.path() + '/' + f).path());
                 testing_support::WriteAll(staging.path() + '/' + f, PackageFiles().value(f));
             }
             QDir().mkpath(staging.path() + QStringLiteral("/Element"));
             QFile::link(secret, staging.path() + QStringLiteral("/Element/Pkg.xml"));
             QFile::remove(p);
             RunArchiver(staging.path(), {"a", "-t7z", "-snl", "-pKelvoTrasUnDiPo", "--", p,
                                          "Template.ini", "ViewData/Pkg.png", "Element/Pkg.xml"});
         },
         "链接"},
        {"hard link",
         [&](const QString& p) {
             // Element/Pkg.xml is made a hard link to Template.ini, and -snh makes tar record it
             // as such.
             QTemporaryDir staging;
             testing_support::WriteAll(staging.path() + QStringLiteral("/Template.ini"), "x");
             QDir().mkpath(staging.path() + QStringLiteral("/Element"));
             ::link(QFile::encodeName(staging.path() + "/Template.ini").constData(),
                    QFile::encodeName(staging.path() + "/Element/Pkg.xml").constData());
             QFile::remove(p);
             RunArchiver(staging.path(),
                         {"a", "-ttar", "-snh", "--", p, "Template.ini", "Element/Pkg.xml"});
         },
         "链接"},
        {"image name with a folder",
         [&](const QString& p) {
             // The files themselves are well formed; only Import carries a folder part.
             auto files = PackageFiles();
             files[QStringLiteral("Template.ini")] =
                 Description(QStringLiteral("n"), QStringLiteral("../Pkg.png"));
             MakePackage(p, files, PackSwitches());
         },
         "视图文件名"},
        {"image name not .png",
         [&](const QString& p) {
             auto files = PackageFiles();
             files[QStringLiteral("Template.ini")] =
                 Description(QStringLiteral("n"), QStringLiteral("Pkg.bmp"));
             MakePackage(p, files, PackSwitches());
         },
         "视图文件名"},
        {"decompression bomb", [&](const QString& p) { MakePackage(p, bomb, PackSwitches()); },
         "64MB"},
    };
    // Taken once, because every case must leave the target exactly as it was.
    const auto before = Snapshot(target.path());
    for (const Case& c : cases) {
        const QString package = Package("bad.wbp");
        c.make(package);
        Wizard wizard(target.path());
        wizard.Choose(package);
        // One press is enough, because each case must end during the first step.
        ASSERT_TRUE(wizard.Step()) << c.what;
        const QStringList lines = wizard.Lines();
        EXPECT_TRUE(lines.join('\n').contains(QString::fromUtf8(c.message)))
            << c.what << ":\n"
            << lines.join('\n').toStdString();
        EXPECT_EQ(wizard.StartText(), u"开始") << c.what;
        // The browse button is enabled again so another package can be chosen.
        EXPECT_TRUE(wizard.Button("12008")->isEnabled()) << c.what;
        // No prompt appears, because each failure comes before the add confirmation.
        EXPECT_TRUE(CPromptService::texts().isEmpty()) << c.what;
        EXPECT_EQ(Snapshot(target.path()), before) << c.what;
        EXPECT_TRUE(TempFilesLeft(target.path()).isEmpty()) << c.what;
        EXPECT_EQ(testing_support::ReadAll(secret), "outside the program folder") << c.what;
    }
}

TEST_F(ImportTest, ExportFailuresAreToldAndLeaveNoPackage)
{
    REQUIRE_ARCHIVER();
    struct Case
    {
        const char* what;
        std::function<void(const testing_support::SampleFolder&)> spoil;
        QString package;
        const char* message;
    } cases[] = {
        {"description cannot be written",
         [](const testing_support::SampleFolder& f) {
             // TempFiles is replaced by a plain file, so the description cannot be written there.
             QDir(f.file(QStringLiteral("TempFiles"))).removeRecursively();
             testing_support::WriteAll(f.file(QStringLiteral("TempFiles")), "a file");
         },
         Package("a.wbp"), "描述文件"},
        {"template file missing",
         [](const testing_support::SampleFolder& f) {
             QFile::remove(f.file(QStringLiteral("Element/SampleYunjie.xml")));
         },
         Package("b.wbp"), "Element/SampleYunjie.xml"},
        {"folder of the package missing", [](const testing_support::SampleFolder&) {},
         Package("missing/c.wbp"), "所选位置"},
    };
    for (const Case& c : cases) {
        testing_support::SampleFolder folder;
        c.spoil(folder);
        CPromptService::clearRecords();
        CFileDialogService::queuePath(c.package);
        CExportTemplate(folder.path(), nullptr).Run(QStringLiteral("示例云捷物流"));
        EXPECT_TRUE(CPromptService::texts().value(0).contains(QString::fromUtf8(c.message)))
            << c.what << ": " << CPromptService::texts().join('\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.package)) << c.what;
        // No file, partial package included, may appear in outside.
        EXPECT_TRUE(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.what;
    }
}

TEST_F(ImportTest, AnArchiverThatFailsOrHangsNeverLeavesTheWizardWaiting)
{
    // The operator's archiver setting points at a stand-in program.
    const QString tool = target.file(QStringLiteral("bin/archiver"));
    // The archiver setting in WbxConfig.xml points the wizard at a shell script under bin/, which
    // each case installs before running.
    target.write(QStringLiteral("WbxConfig.xml"),
                 "<W><Setup Archiver=\"" + tool.toUtf8() + "\"/></W>");
    const QString package = Package("any.wbp");
    testing_support::WriteAll(package, "package");
    auto install = [&](const QByteArray& script) {
        target.write(QStringLiteral("bin/archiver"), "#!/bin/sh\n" + script);
        // Owner read, write and execute are enough for the wizard to run the script.
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };

    // Exit code 7 with some output; the last log line must report the return value 7.
    install("echo something went wrong; exit 7\n");
    {
        Wizard wizard(target.path());
        wizard.Choose(package);
        ASSERT_TRUE(wizard.Step());
        EXPECT_EQ(wizard.Last(), u"压缩程序出错(返回值7),操作失败.");
        EXPECT_EQ(wizard.StartText(), u"开始");
        EXPECT_TRUE(TempFilesLeft(target.path()).isEmpty());
    }

    // While it runs the wizard answers; closing it stops the archiver and its scratch folder goes.
    install("exec sleep 60\n");
    QElapsedTimer clock;
    clock.start();
    {
        Wizard wizard(target.path());
        wizard.Choose(package);
        wizard.Button("12010")->click();
        // Start stays disabled for the 500 ms checked, which shows the step is still running while
        // events keep being processed.
        EXPECT_FALSE(WaitFor([&] { return wizard.Button("12010")->isEnabled(); }, 500));
        // Pressing the button named 2 while the script sleeps must hide the dialog at once.
        wizard.Button("2")->click();
        EXPECT_FALSE(wizard.dialog.isVisible());
    }
    // Far below the script's 60 s sleep, so closing did not wait for it to end.
    EXPECT_LT(clock.elapsed(), 20000);
    // Stricter than TempFilesLeft: folders count too, so the whole scratch folder must be gone.
    EXPECT_TRUE(QDir(target.file(QStringLiteral("TempFiles")))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST_F(ImportTest, WithoutAPackageStartOnlyAsksForOne)
{
    Wizard wizard(target.path());
    // The box named 12006 starts ticked, and start without a package only logs a request to choose
    // one.
    EXPECT_TRUE(wizard.dialog.findChild<QCheckBox*>(QStringLiteral("12006"))->isChecked());
    wizard.Button("12010")->click();
    EXPECT_EQ(wizard.Last(), u"请先选择一个快递模板!");
    EXPECT_EQ(wizard.StartText(), u"开始");
}

} // namespace

namespace {

using rar_test::RarEntry;

// Only the named programs on PATH while the object lives.
class OnlyOnPath
{
public:
    // Links each named program found on the current PATH into a temporary bin and makes that
    // folder the whole PATH. missing() tells whether any program was not found. With an empty
    // list, no program can be reached at all. The destructor restores the saved PATH.
    explicit OnlyOnPath(const QStringList& programs) : m_saved(qgetenv("PATH"))
    {
        for (const QString& program : programs) {
            const QString real = QStandardPaths::findExecutable(program);
            m_missing = m_missing || real.isEmpty();
            QFile::link(real, m_bin.path() + '/' + program);
        }
        qputenv("PATH", QFile::encodeName(m_bin.path()));
    }
    ~OnlyOnPath() { qputenv("PATH", m_saved); }
    bool missing() const { return m_missing; }

private:
    QByteArray m_saved;
    QTemporaryDir m_bin;
    bool m_missing = false;
};

// The RAR readers that can be tried here, each alone; what each tells of a package whose
// contents are encrypted; whether its listing shows links.
struct RarTool
{
    // The programs to keep on PATH, the message fragment expected for encrypted contents, whether
    // the tool opens password-protected RAR 5 packages, and whether its listing shows links.
    QStringList programs;
    const char* encrypted;
    bool decrypts;
    bool showsLinks = true;
};
const RarTool kRarTools[] = {
    {{"unar", "lsar"}, "密码错误", true},
    {{"bsdtar"}, "加密", false},
    // It unpacks a link as an empty file.
    {{"unrar-free"}, "加密", false, false},
    {{"unrar"}, "密码错误", true},
};

// Only the unrar entry is checked. It is usable when unrar resolves to a file whose canonical path
// does not contain unrar-free.
bool Usable(const RarTool& tool)
{
    // Without the non-free unrar, Debian's "unrar" is unrar-free under another name.
    const QString unrar = QStandardPaths::findExecutable(QStringLiteral("unrar"));
    return tool.programs.front() != u"unrar" ||
           (!unrar.isEmpty() && !QFileInfo(unrar).canonicalFilePath().contains("unrar-free"));
}

// A package as an archiver on Windows makes it: the four files, "\" between folders in RAR 4
// ("/" in RAR 5, whatever the system).
QList<RarEntry> RarFiles(const QMap<QString, QByteArray>& files = PackageFiles(),
                         char separator = '\\')
{
    // Swaps each "/" in the key for separator; for example, ViewData/Pkg.png becomes
    // ViewData\Pkg.png by default.
    QList<RarEntry> entries;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        entries.append({it.key().toUtf8().replace('/', separator), it.value()});
    return entries;
}

TEST_F(ImportTest, RarPackagesImportThroughEachRarToolAndHostileOnesAreRefused)
{
    const QString package = Package("rar.wbp");
    QMap<QString, QByteArray> withoutElement = PackageFiles();
    withoutElement.remove(QStringLiteral("Element/Pkg.xml"));
    // Each entry is flagged as encrypted and its bytes are scrambled, so a reader has to report
    // encryption rather than unpack readable text.
    QList<RarEntry> encrypted = RarFiles();
    for (RarEntry& e : encrypted) {
        e.encrypted = true;
        for (char& c : e.data)
            c ^= 0x5A; // not what the bytes decrypt to, but no longer readable text
    }
    using rar_test::Rar5Archive;
    using rar_test::RarArchive;
    struct Case
    {
        const char* what;
        QByteArray archive;
        const char* message; // nullptr: the tool's own for encrypted contents
    } cases[] = {
        {"parent folder", RarArchive(RarFiles() + QList<RarEntry>{{"..\\evil", "x"}}), "\"..\""},
        {"extra entry", RarArchive(RarFiles() + QList<RarEntry>{{"run.sh", "#!/bin/sh"}}), "多余"},
        // A link where a template file belongs.
        {"symbolic link",
         RarArchive(RarFiles(withoutElement) +
                    QList<RarEntry>{{"Element/Pkg.xml", "/etc/passwd", true, 0120777}}),
         "链接"},
        {"encrypted", RarArchive(encrypted), nullptr},
        {"encrypted with another password", Rar5Archive(RarFiles(PackageFiles(), '/'), "another"),
         nullptr},
        {"damaged", QByteArray("Rar!\x1a\x07\x00\xcf\x90\x73 damaged", 17), ""},
    };
    // Packages as archivers on Windows make them today: RAR 5, encrypted with the package
    // password; and RAR 4 without encryption.
    const QByteArray good[] = {RarArchive(RarFiles()), Rar5Archive(RarFiles(PackageFiles(), '/'),
                                                                   TemplatePackage::kPassword)};

    // Counts the tools actually run, so the test skips only when none was available.
    int tried = 0;
    for (const RarTool& tool : kRarTools) {
        // PATH is narrowed for this tool alone and restored at the end of each iteration.
        OnlyOnPath path(tool.programs);
        if (path.missing() || !Usable(tool))
            continue;
        ++tried;
        const std::string name = tool.programs.front().toStdString();
        for (const QByteArray& archive : good) {
            // This signature opens the password-protected RAR 5 package, which is skipped for
            // tools that cannot decrypt.
            if (archive.startsWith("Rar!\x1a\x07\x01") && !tool.decrypts)
                continue;
            // Each good package gets a fresh folder with the target's catalog, so one import
            // cannot affect the next.
            CoreFolder folder;
            folder.write(QStringLiteral("ExpressCompany.xml"),
                         target.read(QStringLiteral("ExpressCompany.xml")));
            testing_support::WriteAll(package, archive);
            // The package names 新模板, which conflicts with nothing, so only the add confirmation
            // needs an answer.
            CPromptService::queueAnswer(true);
            Wizard wizard(folder.path());
            ASSERT_TRUE(wizard.Import(package)) << name << wizard.Lines().join('\n').toStdString();
            for (const QString& file : TemplatePackage::TemplateFiles(QStringLiteral("Pkg.png")))
                EXPECT_EQ(folder.read(file), PackageFiles().value(file)) << name;
            const auto imported = TemplateCatalog::FindByName(folder.path(), "新模板");
            ASSERT_TRUE(imported) << name;
            EXPECT_EQ(imported->offsetY, -4);
            EXPECT_TRUE(TempFilesLeft(folder.path()).isEmpty());
        }
        const auto before = Snapshot(target.path());
        for (const Case& c : cases) {
            // A reader that unpacks a link as an empty file is not asked to refuse the link case.
            if (!tool.showsLinks && c.message == QByteArrayView("链接"))
                continue;
            testing_support::WriteAll(package, c.archive);
            CPromptService::clearRecords();
            CPromptService::queueAnswer(true);
            Wizard wizard(target.path());
            wizard.Choose(package);
            ASSERT_TRUE(wizard.Step()) << name << c.what;
            // Some readers fail while listing in the first step; others get to the second step, so
            // a second press is made only when the first step moved on.
            if (wizard.StartText() == u"下一步 (1/2)") {
                ASSERT_TRUE(wizard.Step()) << name << c.what;
            }
            const QString lines = wizard.Lines().join('\n');
            // The message is used as a regular expression against the whole log.
            const QString message = QString::fromUtf8(c.message ? c.message : tool.encrypted);
            EXPECT_TRUE(QRegularExpression(message).match(lines).hasMatch())
                << name << ", " << c.what << ":\n"
                << lines.toStdString();
            EXPECT_FALSE(lines.contains(QStringLiteral("已成功"))) << name << c.what;
            EXPECT_EQ(wizard.StartText(), u"开始") << name << c.what;
            EXPECT_EQ(Snapshot(target.path()), before) << name << c.what;
            EXPECT_TRUE(TempFilesLeft(target.path()).isEmpty()) << name << c.what;
        }
    }
    // Skips only after every tool has been tried and none was present.
    if (tried == 0)
        GTEST_SKIP() << "no RAR tool (unar, bsdtar, unrar-free, unrar) is installed";
}

TEST_F(ImportTest, WithoutARarToolTheWizardSaysWhichToolsReadRar)
{
    // With an empty program list, no RAR reader and no other program is on PATH.
    OnlyOnPath nothing({});
    const QString package = Package("rar.wbp");
    testing_support::WriteAll(package, rar_test::RarArchive(RarFiles()));
    Wizard wizard(target.path());
    wizard.Choose(package);
    // No wait here: the message is logged on the click itself, and start stays disabled, as the
    // checks below require.
    wizard.Button("12010")->click();
    EXPECT_EQ(wizard.Last(), PackageReader::NoRarTool());
    EXPECT_TRUE(wizard.Last().contains(QStringLiteral("unrar")));
    EXPECT_FALSE(wizard.Button("12010")->isEnabled());
    EXPECT_TRUE(TempFilesLeft(target.path()).isEmpty());
}

} // namespace
