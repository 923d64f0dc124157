/*
 * Tests WbxConfig's readers and writer for WbxConfig.xml in a CoreFolder: the Setup attributes,
 * the version number and the server address. The readers tolerate missing files, elements and
 * attributes by returning defaults. The writer refuses a missing or unparsable file rather than
 * creating or replacing it.
 */
#include "shell/WbxConfig.h"

#include "CoreFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(WbxConfig, LastSetupIsReadAndEverySetupIsWritten)
{
    CoreFolder folder;
    // With two Setup elements, the last one is read: " 2x" gives 2, and Suffix and Printers,
    // absent there, give 0 and an empty string.
    folder.write("WbxConfig.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                  "<Anything>\r\n"
                                  "<Setup PatternMenu=\"1\" Suffix=\"1\" Printers=\"P1\"/>\r\n"
                                  "<Version Ver=\"1.3\"/>\r\n"
                                  "<Setup PatternMenu=\" 2x\"/>\r\n"
                                  "</Anything>\r\n");
    const auto setup = WbxConfig::ReadSetup(folder.path());
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->nPatternMenu, 2);
    EXPECT_EQ(setup->nSuffix, 0);
    EXPECT_EQ(setup->strPrinters, QString());

    // The write goes to every Setup element and leaves other attributes and elements alone. The
    // root element's name is not checked.
    ASSERT_TRUE(WbxConfig::WriteSetupAttribute(folder.path(), QStringLiteral("PatternMenu"), 3));
    ASSERT_TRUE(WbxConfig::WriteSetupAttribute(folder.path(), QStringLiteral("Printers"),
                                               QStringLiteral("HP \"A\"")));
    // Quotes in the value are stored as &quot;, and reading it back at the next check restores
    // them.
    EXPECT_EQ(folder.read("WbxConfig.xml"),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                         "<Anything>\r\n"
                         "<Setup PatternMenu=\"3\" Suffix=\"1\" Printers=\"HP &quot;A&quot;\"/>\r\n"
                         "<Version Ver=\"1.3\"/>\r\n"
                         "<Setup PatternMenu=\"3\" Printers=\"HP &quot;A&quot;\"/>\r\n"
                         "</Anything>\r\n"));
    EXPECT_EQ(WbxConfig::ReadSetup(folder.path())->strPrinters, QStringLiteral("HP \"A\""));
}

TEST(WbxConfig, VersionAndMissingOrBrokenFiles)
{
    struct Case
    {
        const char* version;
        double expected;
    };
    // The version is the number at the start of Ver after leading spaces, as in " 2.25beta" →
    // 2.25. No number, no attribute or no element gives 0.
    const Case cases[] = {{"<Version Ver=\"1.3\"/>", 1.3},
                          {"<Version Ver=\" 2.25beta\"/>", 2.25},
                          {"<Version Ver=\"abc\"/>", 0.0},
                          {"<Version/>", 0.0},
                          {"", 0.0}};
    for (const Case& c : cases) {
        CoreFolder folder;
        folder.write("WbxConfig.xml", QByteArray("<c>") + c.version + "</c>");
        EXPECT_DOUBLE_EQ(WbxConfig::ReadVersion(folder.path()), c.expected) << c.version;
    }

    CoreFolder folder;
    // Without a file there is no setup, and the version reads as 0.
    EXPECT_FALSE(WbxConfig::ReadSetup(folder.path()));
    EXPECT_EQ(WbxConfig::ReadVersion(folder.path()), 0.0);
    EXPECT_FALSE(WbxConfig::WriteSetupAttribute(folder.path(), QStringLiteral("Suffix"), 1));
    // A failed write does not create the file.
    EXPECT_FALSE(QFileInfo::exists(folder.file("WbxConfig.xml")));

    // A file that does not parse is never written over.
    const QByteArray broken = "<c><Setup Suffix=\"0\"/></d>";
    folder.write("WbxConfig.xml", broken);
    EXPECT_FALSE(WbxConfig::WriteSetupAttribute(folder.path(), QStringLiteral("Suffix"), 1));
    // A file that does not parse is not written over.
    EXPECT_EQ(folder.read("WbxConfig.xml"), broken);
}

// The server's address; an installation without one uses the shipped placeholder.
TEST(WbxConfig, ServerAddress)
{
    const QString fallback = QString::fromUtf16(WbxConfig::kDefaultServer);
    struct Case
    {
        const char* server;
        QString expected;
    };
    // The URL is trimmed of spaces and trailing slashes, and the first Server element wins. An
    // empty or missing Url, or no element at all, gives kDefaultServer.
    const Case cases[] = {{"<Server Url=\" http://10.0.0.5:8080/dolvane// \"/>",
                           QStringLiteral("http://10.0.0.5:8080/dolvane")},
                          {"<Server Url=\"https://a.example\"/><Server Url=\"http://b\"/>",
                           QStringLiteral("https://a.example")},
                          {"<Server Url=\"\"/>", fallback},
                          {"<Server/>", fallback},
                          {"", fallback}};
    for (const Case& c : cases) {
        CoreFolder folder;
        folder.write("WbxConfig.xml", QByteArray("<c>") + c.server + "</c>");
        EXPECT_EQ(WbxConfig::ReadServer(folder.path()), c.expected) << c.server;
    }
    // A folder without WbxConfig.xml also gives the default.
    EXPECT_EQ(WbxConfig::ReadServer(CoreFolder().path()), fallback);
}

} // namespace
