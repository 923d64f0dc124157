#include "xml/XmlEncoding.h"

#include "XmlFileFixture.h"
#include "XmlTestUtil.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <string>

using xml_test::Utf8;

namespace {

class XmlEncodings : public xml_test::XmlFiles
{
protected:
    // Loads bytes from a file; the document's text as UTF-8 for readable messages.
    std::string Load(CXmlDocument& doc, const std::string& bytes)
    {
        Write(Path("f.xml"), bytes);
        doc.LoadFile(Path("f.xml"));
        return Utf8(doc.GetDocumentText());
    }
    std::string Report(const CXmlDocument& doc) { return Utf8(doc.GetResultReport()); }
};

std::string Declared(const char* encoding, const std::string& body)
{
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\r\n<a n=\"" + body +
           "\"/>\r\n";
}

// Files in code pages, declared by one of the names each goes by, read as their text and
// saved byte for byte as they were.
TEST_F(XmlEncodings, DeclaredCodePagesReadAndSaveUnchanged)
{
    struct Case
    {
        const char* encoding;
        std::string body;
        const char* text;
    } cases[] = {
        {"GB2312", "\xD6\xD0\xCE\xC4", "中文"},
        {"gbk", "\xD6\xD0\xCE\xC4", "中文"},
        {"big5", "\xA4\xA4\xA4\xE5", "中文"},
        {"csBig5", "\xA4\xA4\xA4\xE5", "中文"},
        {"x-x-big5", "\xA4\xA4\xA4\xE5", "中文"},
        {"Shift_JIS", "\x93\xFA\x96\x7B", "日本"},
        {"x-sjis", "\x93\xFA\x96\x7B", "日本"},
        {"windows-932", "\x93\xFA\x96\x7B", "日本"},
        {"euc-kr", "\xC7\xD1\xB1\xB9", "한국"},
        {"ks_c_5601-1987", "\xC7\xD1\xB1\xB9", "한국"},
        {"KOREAN", "\xC7\xD1\xB1\xB9", "한국"},
        {"windows-1252", "caf\xE9 \x80", "café €"},
        {"x-ansi", "caf\xE9 \x80", "café €"},
        {"ms-ansi", "caf\xE9 \x80", "café €"},
        {"koi", "\xF0\xD2\xC9\xD7\xC5\xD4", "Привет"},
        {"EUC-JP", "\xC6\xFC\xCB\xDC", "日本"},
        // Written with its markup characters as they are, so that the declaration reads back.
        {"utf-7", "+Ti1lhw-", "中文"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const std::string bytes = Declared(c.encoding, c.body);
        CXmlDocument doc;
        Load(doc, bytes);
        ASSERT_TRUE(doc.FindElement(u"a")) << Report(doc);
        EXPECT_EQ(Utf8(doc.GetAttribute(u"n")), c.text);
        EXPECT_NE(Report(doc).find(std::string("<read encoding=\"") + c.encoding + "\""),
                  std::string::npos)
            << Report(doc);
        ASSERT_TRUE(doc.SaveFile(Path("out.xml")));
        EXPECT_EQ(Read(Path("out.xml")), bytes);
    }
}

// The encoding an HTML text declares in a meta element counts only before its head ends.
TEST_F(XmlEncodings, HtmlMetaDeclaresBeforeTheHeadEnds)
{
    const std::string big5 = "\xA4\xA4\xA4\xE5";
    const std::string meta =
        "<META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html; charset=big5\">";
    CXmlDocument doc;
    EXPECT_NE(Load(doc, "<!DOCTYPE html>\n<html><head><title>t</title>" + meta + "</head><body>" +
                            big5 + "</body></html>")
                  .find("<body>中文</body>"),
              std::string::npos)
        << Report(doc);
    EXPECT_NE(Load(doc, "<html><head><meta charset='big5'/></head><body>" + big5 + "</body>")
                  .find("<body>中文</body>"),
              std::string::npos);
    // After the head's end the meta element is not looked at, nor in a text that is not HTML:
    // the bytes are not UTF-8, so they are read in the Windows code page.
    for (const std::string& bytes :
         {"<html><head></head>" + meta + "<body>" + big5 + "</body></html>",
          "<page><html>" + meta + "</html>" + big5 + "</page>"}) {
        EXPECT_EQ(Load(doc, bytes).find("中文"), std::string::npos);
        EXPECT_EQ(Report(doc).find("<read encoding=\"\""), 0u) << Report(doc);
    }
    // Saving finds the declaration the same way.
    CXmlDocument html(u"<html><head><meta http-equiv='Content-Type' "
                      u"content='text/html;charset=big5'></head><body>中文</body></html>");
    ASSERT_TRUE(html.SaveFile(Path("out.html")));
    EXPECT_NE(Read(Path("out.html")).find("<body>" + big5 + "</body>"), std::string::npos);
}

TEST_F(XmlEncodings, Utf16FilesKeepTheirMarkAndByteOrder)
{
    const std::string le("\xFF\xFE<\0a\0>\0-N\0\0\x87\x65<\0/\0a\0>\0", 22);
    const std::string be("\xFE\xFF\0<\0a\0>N-\0\0\x65\x87\0<\0/\0a\0>", 22);
    struct Case
    {
        std::string bytes;
        const char* report;
    } cases[] = {
        {le, "<bom/><read encoding=\"UTF-16LE\" length=\"10\"/><nulls_removed count=\"1\"/>"},
        {be, "<bom/><read encoding=\"UTF-16BE\" length=\"10\"/><nulls_removed count=\"1\"/>"
             "<endian_swap/>"},
    };
    for (const Case& c : cases) {
        CXmlDocument doc;
        EXPECT_EQ(Load(doc, c.bytes), "<a>中文</a>");
        EXPECT_EQ(Report(doc), c.report);
        ASSERT_TRUE(doc.SaveFile(Path("out.xml")));
        std::string expected = c.bytes;
        expected.erase(10, 2); // the zero unit is gone
        EXPECT_EQ(Read(Path("out.xml")), expected);
        EXPECT_EQ(Report(doc).substr(0, 6), "<bom/>");
        EXPECT_NE(Report(doc).find("<write encoding=\"UTF-16"), std::string::npos);
    }
    // A last byte that is half a unit is replaced, and the report says so.
    CXmlDocument odd;
    EXPECT_EQ(Load(odd, std::string("\xFF\xFE<\0a\0/\0>\0x", 11)), "<a/>\xEF\xBF\xBD");
    EXPECT_EQ(Report(odd), "<bom/><read encoding=\"UTF-16LE\" length=\"4\"/>"
                           "<bytes_replaced count=\"1\"/>");
}

TEST_F(XmlEncodings, UndeclaredBytesAreUtf8WhenMostlyUtf8)
{
    const std::string log = "<PrintLog>\r\n<String Name=\"示例\" Address=\"北京市海淀区\"/>\r\n"
                            "<String Name=\"张三\x80\"/>\r\n</PrintLog>\r\n";
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* text;
        const char* report;
    } cases[] = {
        {"valid UTF-8 after whitespace", "\n<a>\xE4\xB8\xAD</a>", "\n<a>中</a>",
         "<read encoding=\"UTF-8\" length=\"11\"/><utf8_detection/>"
         "<converted_to encoding=\"UTF-16\" length=\"9\"/>"},
        {"GBK", "<a>\xD6\xD0\xCE\xC4</a>", "<a>中文</a>",
         "<read encoding=\"\" length=\"11\"/><utf8_detection/>"
         "<converted_to encoding=\"UTF-16\" length=\"9\"/>"},
        {"zero bytes", std::string("<a>x\0y\0</a>", 11), "<a>xy</a>",
         "<read encoding=\"UTF-8\" length=\"11\"/><nulls_removed count=\"2\"/><utf8_detection/>"
         "<converted_to encoding=\"UTF-16\" length=\"9\"/>"},
        // A log in UTF-8 with one stray byte stays UTF-8: the stray byte alone is replaced.
        {"UTF-8 with a stray byte", log,
         "<PrintLog>\r\n<String Name=\"示例\" Address=\"北京市海淀区\"/>\r\n"
         "<String Name=\"张三\xEF\xBF\xBD\"/>\r\n</PrintLog>\r\n",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlDocument doc;
        EXPECT_EQ(Load(doc, c.bytes), c.text);
        if (c.report) {
            EXPECT_EQ(Report(doc), c.report);
        }
    }
    CXmlDocument doc;
    Load(doc, log);
    EXPECT_EQ(Report(doc), "<read encoding=\"UTF-8\" length=\"" + std::to_string(log.size()) +
                               "\"/><utf8_detection/><bytes_replaced count=\"1\"/>"
                               "<converted_to encoding=\"UTF-16\" length=\"85\"/>");
    // Written back in UTF-8, not as GBK read from UTF-8 bytes ("绀轰緥" for "示例").
    ASSERT_TRUE(doc.SaveFile(Path("log.xml")));
    std::string repaired = log;
    repaired.replace(repaired.rfind('\x80'), 1, "\xEF\xBF\xBD");
    EXPECT_EQ(Read(Path("log.xml")), repaired);
}

// A file is written back in the encoding it was read in, unless its declaration says otherwise.
TEST_F(XmlEncodings, WrittenBackInTheEncodingItWasReadIn)
{
    const std::string gbk = "<a n=\"\xD5\xC5\xC8\xFD\"/>";
    CXmlDocument doc;
    Load(doc, gbk);
    ASSERT_TRUE(doc.FindElement() && doc.SetAttribute(u"m", u"李四"));
    ASSERT_TRUE(doc.SaveFile(Path("out.xml")));
    EXPECT_EQ(Read(Path("out.xml")), "<a n=\"\xD5\xC5\xC8\xFD\" m=\"\xC0\xEE\xCB\xC4\"/>");

    // A declaration added later decides.
    doc.SetDocumentText(u"<?xml version=\"1.0\" encoding=\"utf-8\"?><a n=\"张三\"/>");
    ASSERT_TRUE(doc.SaveFile(Path("out.xml")));
    EXPECT_EQ(Read(Path("out.xml")), "<?xml version=\"1.0\" encoding=\"utf-8\"?><a n=\"张三\"/>");

    // Bytes that would read back in another encoding are not written so: GBK bytes that look
    // like UTF-8 are written in UTF-8; GBK bytes that begin like a UTF-8 mark ("锘" is EF BB,
    // "縜" BF 61) in UTF-8 with its mark. Text all in ASCII stays as it is.
    struct Rewritten
    {
        std::u16string text;
        std::string bytes;
    } rewritten[] = {
        {u"<a>绀轰緥</a>", "<a>\xE7\xBB\x80\xE8\xBD\xB0\xE7\xB7\xA5</a>"},
        {u"锘縜<a>中文</a>", "\xEF\xBB\xBF\xE9\x94\x98\xE7\xB8\x9C<a>\xE4\xB8\xAD\xE6\x96\x87</a>"},
        {u"<a/>", "<a/>"},
    };
    for (const Rewritten& r : rewritten) {
        SCOPED_TRACE(Utf8(r.text));
        CXmlDocument read;
        Load(read, gbk);
        read.SetDocumentText(r.text);
        ASSERT_TRUE(read.SaveFile(Path("out.xml")));
        EXPECT_EQ(Read(Path("out.xml")), r.bytes);
        CXmlDocument back;
        EXPECT_EQ(Load(back, Read(Path("out.xml"))), Utf8(r.text));
    }

    // Once the declaration of Big5 is gone, Big5 could not be found again: UTF-8 is written.
    CXmlDocument big5;
    Load(big5, Declared("big5", "\xA4\xA4\xA4\xE5"));
    big5.SetDocumentText(u"<a n=\"中文\"/>");
    ASSERT_TRUE(big5.SaveFile(Path("out.xml")));
    EXPECT_EQ(Read(Path("out.xml")), "<a n=\"中文\"/>");

    // A declared UTF-16 is written with its mark, so that it reads back.
    CXmlDocument u16(u"<?xml version=\"1.0\" encoding=\"unicode\"?><a/>");
    ASSERT_TRUE(u16.SaveFile(Path("u16.xml")));
    CXmlDocument back;
    EXPECT_EQ(Load(back, Read(Path("u16.xml"))), Utf8(u16.GetDocumentText()));
    EXPECT_EQ(Read(Path("u16.xml")).substr(0, 4), std::string("\xFF\xFE<\0", 4));
}

// Characters the declared code page lacks are written as character references and read back
// equal; nothing is reported lost.
TEST_F(XmlEncodings, CharactersTheCodePageLacksBecomeReferences)
{
    const std::u16string name = u"𠮷田 김민준 😀";
    struct Case
    {
        const char* encoding;
        const char* written;
    } cases[] = {
        {"GB2312", "&#134071;\xCC\xEF &#44608;&#48124;&#51456; &#128512;"},
        {"iso-8859-1", "&#134071;&#30000; &#44608;&#48124;&#51456; &#128512;"},
        {"iso-2022-jp", "&#134071;\x1B$BED\x1B(B &#44608;&#48124;&#51456; &#128512;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        CXmlDocument doc;
        Load(doc, Declared(c.encoding, "x"));
        ASSERT_TRUE(doc.FindElement() && doc.SetAttribute(u"n", name));
        ASSERT_TRUE(doc.SaveFile(Path("out.xml")));
        EXPECT_EQ(Read(Path("out.xml")), Declared(c.encoding, c.written));
        EXPECT_EQ(Report(doc).find("conversion_loss"), std::string::npos) << Report(doc);
        CXmlDocument back;
        Load(back, Read(Path("out.xml")));
        ASSERT_TRUE(back.FindElement());
        EXPECT_EQ(Utf8(back.GetAttribute(u"n")), Utf8(name));
    }
}

TEST_F(XmlEncodings, UnusableDeclarationsAreReportedAndSetAside)
{
    struct Case
    {
        const char* encoding;
        const char* entry;
    } cases[] = {
        {"x-mac-japanese", "<unsupported_encoding encoding=\"x-mac-japanese\" n=\"10001\"/>"},
        {"hz-gb-2312", "<unsupported_encoding encoding=\"hz-gb-2312\" n=\"52936\"/>"},
        {"no-such-charset", "<unsupported_encoding encoding=\"no-such-charset\" n=\"0\"/>"},
        {"UTF-16", "<unsupported_encoding encoding=\"UTF-16\" n=\"1200\"/>"},
        {"UTF-32BE", "<unsupported_encoding encoding=\"UTF-32BE\" n=\"12001\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        // UTF-8 bytes: found so, not read in the Windows code page.
        CXmlDocument doc;
        Load(doc, Declared(c.encoding, "示例"));
        ASSERT_TRUE(doc.FindElement());
        EXPECT_EQ(Utf8(doc.GetAttribute(u"n")), "示例");
        EXPECT_NE(Report(doc).find(std::string(c.entry) + "<utf8_detection/>"), std::string::npos)
            << Report(doc);
    }
    // Saving such a text writes it back as it was read, and says why.
    CXmlDocument doc;
    Load(doc, Declared("x-mac-japanese", "示例"));
    ASSERT_TRUE(doc.SaveFile(Path("out.xml")));
    EXPECT_EQ(Read(Path("out.xml")), Declared("x-mac-japanese", "示例"));
    EXPECT_EQ(Report(doc), "<unsupported_encoding encoding=\"x-mac-japanese\" n=\"10001\"/>"
                           "<converted_from encoding=\"UTF-16\" length=\"62\"/>"
                           "<write encoding=\"UTF-8\" length=\"66\"/>");
}

TEST_F(XmlEncodings, ReportEntriesOfLoadAndSave)
{
    CXmlDocument doc;
    Load(doc, "\xEF\xBB\xBF<a>\xE4\xB8\xAD</a>");
    EXPECT_EQ(Report(doc), "<bom/><read encoding=\"UTF-8\" length=\"10\"/>"
                           "<converted_to encoding=\"UTF-16\" length=\"8\"/>");
    ASSERT_TRUE(doc.SaveFile(Path("out.xml")));
    EXPECT_EQ(Report(doc), "<bom/><converted_from encoding=\"UTF-16\" length=\"8\"/>"
                           "<write encoding=\"UTF-8\" length=\"10\"/>");
    Load(doc, Declared("GBK", "\xD6\xD0"));
    EXPECT_EQ(Report(doc), "<read encoding=\"GBK\" length=\"51\"/>"
                           "<converted_to encoding=\"UTF-16\" length=\"50\"/>");
    ASSERT_TRUE(doc.SaveFile(Path("out.xml")));
    EXPECT_EQ(Report(doc), "<converted_from encoding=\"UTF-16\" length=\"50\"/>"
                           "<write encoding=\"GBK\" length=\"51\"/>");
    // Parse events follow the file's.
    Load(doc, "<a><b></a>");
    EXPECT_EQ(Report(doc), "<read encoding=\"UTF-8\" length=\"10\"/><utf8_detection/>"
                           "<converted_to encoding=\"UTF-16\" length=\"10\"/>"
                           "<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"7\"/>");
}

TEST(XmlEntities, NamesInAnyCaseCapitalFirst)
{
    struct Case
    {
        std::u16string reference;
        std::u16string text;
    } cases[] = {
        {u"&Aacute;", u"Á"},
        {u"&aacute;", u"á"},
        {u"&AACUTE;", u"Á"},
        {u"&aAcute;", u"Á"},
        {u"&AMP;", u"&"},
        {u"&nbsp;", u"\u00A0"},
        {u"&NBSP;", u"\u00A0"},
        {u"&apos;", u"'"},
        {u"&Dagger;", u"‡"},
        {u"&dagger;", u"†"},
        {u"&DAGGER;", u"‡"},
        {u"&rArr;", u"⇒"},
        {u"&rarr;", u"→"},
        {u"&RARR;", u"⇒"},
        {u"&eth;", u"ð"},
        {u"&Eth;", u"Ð"},
        {u"&sigmaf;", u"ς"},
        {u"&thetasym;", u"ϑ"},
        {u"&euro;", u"€"},
        {u"&#X4E2D;", u"中"},
        {u"&#20013;", u"中"},
        {u"&nosuch;", u"&nosuch;"},
        {u"&thetasyms;", u"&thetasyms;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.reference));
        CXmlDocument doc(u"<a v=\"" + c.reference + u"\"/>");
        ASSERT_TRUE(doc.FindElement());
        EXPECT_EQ(Utf8(doc.GetAttribute(u"v")), Utf8(c.text));
    }
}

TEST(XmlCharsets, TableNamesAndConverters)
{
    struct Case
    {
        std::u16string name;
        int codePage;
        bool listed;
    } cases[] = {
        {u"korean", 949, true},
        {u"KS_C_5601-1987", 949, true},
        {u"windows-932", 932, true},
        {u"x-sjis", 932, true},
        {u"csbig5", 950, true},
        {u"hz-gb-2312", 52936, true},
        {u"x-mac-ce", 10029, true},
        {u"dos-720", 720, true},
        {u"koi", 20866, true},
        {u"l9", 28605, true},
        {u"iso-8859-8-i", 38598, true},
        {u"cp1200", 1200, true},
        {u"unicodefffe", 1201, true},
        {u"unicode", 1200, true},
        {u"ucs-2", 1200, true},
        {u"utf-16", 1200, true},
        {u"cp1256 ", 1256, true},
        {u"UTF-32", 12000, true},
        {u"UTF-32BE", 12001, true},
        {u"GB2312", 936, true},
        {u"_iso-2022-jp$sio", 50222, true},
        {u"gb 2312", 0, false},
        {u"", 0, false},
        {u"中文", 0, false},
        {std::u16string(100, u'a'), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.name));
        const XmlEncoding::Charset charset = XmlEncoding::LookupCharset(c.name);
        EXPECT_EQ(charset.codePage, c.codePage);
        EXPECT_EQ(charset.listed, c.listed);
    }
    // Every converter named for a code page exists here.
    for (int cp = 0; cp <= 65535; ++cp) {
        const char* name = XmlEncoding::IconvName(cp);
        if (name == nullptr)
            continue;
        SCOPED_TRACE(name);
        const iconv_t cd = iconv_open("UTF-16LE", name);
        EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
}

} // namespace

namespace {

// The Windows code page is read through a table built from iconv: it must read any bytes as
// iconv does, stray and cut-off pairs included.
TEST(XmlCharsets, WindowsCodePageReadsAsIconvDoes)
{
    std::string bytes;
    uint32_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245 + 12345;
        const unsigned r = seed >> 16;
        // Mostly pairs of lead and trail bytes, with ASCII and stray bytes between.
        bytes += char(r % 4 == 0 ? 0x20 + r % 0x5F : 0x80 + (r >> 2) % 0x80);
    }
    for (size_t size : {bytes.size(), bytes.size() - 1, size_t(1), size_t(17)}) {
        std::u16string table, iconv;
        size_t fromTable = 0, fromIconv = 0;
        ASSERT_TRUE(XmlEncoding::DecodeCharset(bytes.data(), size, "CP936", table, fromTable));
        ASSERT_TRUE(XmlEncoding::DecodeCharset(bytes.data(), size, "GBK", iconv, fromIconv));
        EXPECT_EQ(table, iconv);
        EXPECT_EQ(fromTable, fromIconv);
        if (size > 1000) {
            EXPECT_GT(fromIconv, 0u); // stray bytes were met
        }
    }
}

} // namespace

// Files of a few megabytes are read in pieces. A repeating run of one- to four-byte sequences
// (ten bytes, so every sequence lies across every power-of-two offset somewhere) decodes as the
// same bytes do in one piece, whatever decides the encoding and wherever a byte turns up that
// makes the file read otherwise.
TEST_F(XmlEncodings, LargeFilesReadAsTheirBytesDecodeWhole)
{
    std::string run;
    while (run.size() < (size_t(5) << 19))
        run += "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const auto utf8 = [](const std::string& bytes) {
        std::u16string text;
        XmlEncoding::DecodeUtf8(bytes.data(), bytes.size(), text);
        return text;
    };
    const auto gbk = [](const std::string& bytes) {
        std::u16string text;
        XmlEncoding::DecodeCharset(bytes.data(), bytes.size(), XmlEncoding::kAnsiCharset, text);
        return text;
    };
    const std::string body = "<a>" + run + "</a>";
    const std::string badUtf8 = "<a>" + run + "\xE4\xB8<\xFF" + run + "</a>\xE4";
    const std::string gbkLate = "<a>" + std::string(run.size(), 'x') + "\xD6\xD0</a>";
    const std::string strayLate = "<a>" + run + "\xD6\xD0</a>";
    const std::string zeroLate = "<a>" + run + std::string(1, '\0') + run + "</a>";
    struct Case
    {
        const char* name;
        std::string bytes;
        std::u16string text;
        const char* report; // a part of the report
    } cases[] = {
        {"declared", declaration + body, utf8(declaration + body), "<read encoding=\"UTF-8\""},
        {"marked", "\xEF\xBB\xBF" + body, utf8(body), "<bom/><read encoding=\"UTF-8\""},
        {"found to be UTF-8", body, utf8(body), "<utf8_detection/>"},
        {"declared, ill-formed", declaration + badUtf8, utf8(declaration + badUtf8),
         "<bytes_replaced count=\"4\"/>"},
        {"found to be GBK late", gbkLate, gbk(gbkLate), "<read encoding=\"\""},
        {"mostly UTF-8", strayLate, utf8(strayLate), "<bytes_replaced count=\"2\"/>"},
        {"zero byte late", zeroLate, utf8("<a>" + run + run + "</a>"),
         "<nulls_removed count=\"1\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlDocument doc;
        Write(Path("f.xml"), c.bytes);
        doc.LoadFile(Path("f.xml"));
        EXPECT_TRUE(doc.GetDocumentText() == c.text);
        EXPECT_NE(Report(doc).find(c.report), std::string::npos) << Report(doc);
    }
    // The length read is the file's after its mark.
    CXmlDocument doc;
    Load(doc, "\xEF\xBB\xBF" + body);
    EXPECT_NE(Report(doc).find("length=\"" + std::to_string(body.size()) + "\""),
              std::string::npos);
}
