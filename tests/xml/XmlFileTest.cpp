/*
 * Checks how CXmlDocument loads and saves real files, each test inside the XmlFiles fixture's
 * temporary folder. Unedited files are saved back byte for byte, and an edit leaves the rest of
 * the file's layout alone. Other tests cover how the encoding is chosen and kept, an empty
 * document after a failed load, the mode a new file gets, and saving over a file while keeping its
 * mode and its symbolic link. A save that fails partway leaves the old file and nothing else in
 * the folder.
 */
#include "XmlFileFixture.h"
#include "XmlTestUtil.h"
#include "xml/XmlDocument.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using xml_test::Utf8;
using xml_test::XmlFiles;

namespace {

// Files shaped like the system's own: saved again unedited they come back byte for byte.
TEST_F(XmlFiles, RoundTripIsByteIdentical)
{
    // Each sample differs in line ends, quoting, mark, declaration or plane of its characters, and
    // each must come back unchanged.
    const std::string corpus[] = {
        // catalog, CR LF, tabs
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ExpressCompany>\r\n"
        "\t<Template Name=\"示例顺达快递\" Properties=\"Hot\" Import=\"SampleShunda.png\" "
        "PaperSizex=\"2300\" PaperSizey=\"1270\" Offsetx=\"0\" Offsety=\"0\"/>\r\n"
        "</ExpressCompany>\r\n",
        // element file, LF, comment, single quotes, text content
        "<?xml version='1.0' encoding='utf-8'?>\n<!-- fields -->\n<Element>\n"
        "  <Recipient><Field Id='1' Name='收件人'>x &amp; y</Field></Recipient>\n"
        "  <General><Field Name=\"日期\" Check=1 /></General>\n</Element>",
        // coordinate file with a byte order mark, no final line break
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Coordinate>"
        "<Point X=\"120\" Y=\"-4\" /></Coordinate>",
        // print log without declaration, mixed line ends, a document type
        "<!DOCTYPE PrintLog>\n<PrintLog>\r\n<String Time=\"2010-05-12\" TemplateName=\"EMS\" "
        "FileName=\"/p/UsersData/1.wbx\" View=\"1\" Print=\"0\" Key=\"1\"/>\n</PrintLog>\n",
        // characters beyond the basic plane
        "<a x=\"\xF0\x9F\x98\x80\">\xF0\xA0\x80\x80</a>",
    };
    int i = 0;
    for (const std::string& bytes : corpus) {
        SCOPED_TRACE(i);
        const fs::path in = Path("in.xml"), out = Path("out.xml");
        Write(in, bytes);
        CXmlDocument doc;
        EXPECT_TRUE(doc.LoadFile(in)) << Utf8(doc.GetResultReport());
        // The byte order mark is not kept in the document text, yet the third sample shows it is
        // written back on save.
        EXPECT_EQ(doc.GetDocumentText().find(u'\xFEFF'), std::u16string::npos);
        ASSERT_TRUE(doc.SaveFile(out));
        EXPECT_EQ(Read(out), bytes);
        ++i;
    }
    // The sample program folder's data files too.
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(DOLVANE_SOURCE_DIR) / "data")) {
        if (entry.path().extension() != ".xml")
            continue;
        SCOPED_TRACE(entry.path().string());
        CXmlDocument doc;
        EXPECT_TRUE(doc.LoadFile(entry.path()));
        ASSERT_TRUE(doc.SaveFile(Path("out.xml")));
        EXPECT_EQ(Read(Path("out.xml")), Read(entry.path()));
    }
}

TEST_F(XmlFiles, EditedFileKeepsEverythingElse)
{
    const std::string before = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c -->\n<Log>\n"
                               "\t<String Key='1' Print=\"0\"/>\n</Log>\n";
    Write(Path("log.xml"), before);
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(Path("log.xml")));
    // This finds the Log root and its String child, then sets Print to 1 in place, so only that
    // one value changes in the file.
    ASSERT_TRUE(doc.FindElement() && doc.FindChildElement() && doc.SetChildAttribute(u"Print", 1));
    // EnterElement moves inside Log, so the new String is added as Log's last child.
    ASSERT_TRUE(doc.EnterElement() && doc.AddElement(u"String"));
    ASSERT_TRUE(doc.SetAttribute(u"Key", u"中"));
    ASSERT_TRUE(doc.SaveFile(Path("log.xml")));
    // The edited attribute keeps its double quotes and the rest keeps its LF line ends, while the
    // added element is written with double quotes and a CR LF.
    EXPECT_EQ(Read(Path("log.xml")), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c -->\n<Log>\n"
                                     "\t<String Key='1' Print=\"1\"/>\n"
                                     "<String Key=\"中\"/>\r\n</Log>\n");
}

TEST_F(XmlFiles, ChoosesTheEncoding)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"undeclared UTF-8 after whitespace", "\n<a>\xE4\xB8\xAD</a>", u"\n<a>中</a>"},
        {"undeclared GBK after whitespace", "\n<a>\xD6\xD0</a>", u"\n<a>中</a>"},
        {"undeclared GBK beginning with <", "<a>\xD6\xD0\xCE\xC4</a>", u"<a>中文</a>"},
        {"declared GBK", "<?xml version=\"1.0\" encoding=\"GB2312\"?><a>\xD6\xD0</a>",
         u"<?xml version=\"1.0\" encoding=\"GB2312\"?><a>中</a>"},
        {"zero bytes dropped", std::string("<a>x\0y</a>", 10), u"<a>xy</a>"},
        {"UTF-16 little-endian", std::string("\xFF\xFE<\0a\0/\0>\0-N", 12), u"<a/>中"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(Path("f.xml"), c.bytes);
        CXmlDocument doc;
        doc.LoadFile(Path("f.xml"));
        EXPECT_EQ(Utf8(doc.GetDocumentText()), Utf8(c.text));
    }
    // A declared code page is written back in it; the UTF-16 mark is kept.
    Write(Path("gbk.xml"), cases[3].bytes);
    CXmlDocument gbk;
    ASSERT_TRUE(gbk.LoadFile(Path("gbk.xml")));
    ASSERT_TRUE(gbk.SaveFile(Path("gbk.xml")));
    EXPECT_EQ(Read(Path("gbk.xml")), cases[3].bytes);
    Write(Path("u16.xml"), cases[5].bytes);
    CXmlDocument u16;
    u16.LoadFile(Path("u16.xml"));
    ASSERT_TRUE(u16.SaveFile(Path("u16.xml")));
    EXPECT_EQ(Read(Path("u16.xml")), cases[5].bytes);
}

TEST_F(XmlFiles, UnreadableFileGivesAnEmptyDocument)
{
    // Starting with text shows that a failed load clears the document rather than keeping the old
    // one.
    CXmlDocument doc(u"<old/>");
    EXPECT_FALSE(doc.LoadFile(Path("missing.xml")));
    EXPECT_EQ(doc.GetDocumentText(), u"");
    EXPECT_FALSE(doc.FindElement());
    EXPECT_EQ(Utf8(doc.GetResultReport()),
              "<file_error msg=\"No such file or directory\" n=\"2\"/>");
    // m_dir is the fixture's folder, which cannot be read as a file.
    EXPECT_FALSE(doc.LoadFile(m_dir)); // a folder
    EXPECT_NE(doc.GetResultReport().find(u"file_error"), std::u16string::npos);
    Write(Path("empty.xml"), "");
    // An empty file also counts as a failed load.
    EXPECT_FALSE(doc.LoadFile(Path("empty.xml")));
}

TEST_F(XmlFiles, NewFileAsTheSystemBeginsOne)
{
    CXmlDocument doc;
    // The document starts with only a declaration, so AddElement adds the root after it.
    doc.SetDocumentText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    ASSERT_TRUE(doc.AddElement(u"PrintLog"));
    ASSERT_TRUE(doc.SaveFile(Path("PrintLog.xml")));
    EXPECT_EQ(Read(Path("PrintLog.xml")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PrintLog/>\r\n");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(Path("PrintLog.xml").c_str(), &st), 0);
    // umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A new file gets 0666 less the umask; with a umask of 022 that is 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(XmlFiles, SaveReplacesTheFileWholeAndKeepsItsPermissions)
{
    const fs::path target = Path("keep.xml");
    Write(target, "<old/>");
    // 0640 differs from what a new file would get, so finding it after the save shows the mode was
    // kept.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    CXmlDocument doc(u"<new/>");
    ASSERT_TRUE(doc.SaveFile(target));
    EXPECT_EQ(Read(target), "<new/>");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A symbolic link stays a link; the file it points to gets the text.
    fs::create_symlink(target, Path("link.xml"));
    CXmlDocument other(u"<other/>");
    ASSERT_TRUE(other.SaveFile(Path("link.xml")));
    EXPECT_TRUE(fs::is_symlink(Path("link.xml")));
    EXPECT_EQ(Read(target), "<other/>");
}

TEST_F(XmlFiles, FailedSaveLeavesTheOldFileIntact)
{
    const fs::path target = Path("log.xml");
    const std::string old = "<old>" + std::string(100, 'o') + "</old>";
    Write(target, old);
    // About 100000 characters, far past the 4096-byte limit set below, so the write must fail
    // partway.
    CXmlDocument doc(u"<new>" + std::u16string(100000, u'n') + u"</new>");

    // The disk fills up in the middle of the write.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE sends SIGXFSZ, which would end the process; ignoring it makes the
    // write fail with EFBIG (27, File too large) instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved_ok = doc.SaveFile(target);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved_ok);
    // The length 100011 is the 5 characters of <new>, the 100000 n characters and the 6 of </new>.
    EXPECT_EQ(Utf8(doc.GetResultReport()), "<converted_from encoding=\"UTF-16\" length=\"100011\"/>"
                                           "<file_error msg=\"File too large\" n=\"27\"/>");
    EXPECT_EQ(Read(target), old);
    // Only the old file remains: nothing written during the failed save is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);

    // A folder that does not exist.
    EXPECT_FALSE(doc.SaveFile(Path("no/such/folder.xml")));
    EXPECT_NE(doc.GetResultReport().find(u"file_error"), std::u16string::npos);
}

} // namespace
