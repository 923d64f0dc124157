/*
 * Exercises CXmlDocument, which keeps a document as text plus an index of its elements and edits
 * that text in place. Navigation keeps a current element and a child position under it.
 * FindElement and FindChildElement step forward through matching siblings, EnterElement moves one
 * level down and LeaveElement one level up. Edit cases compare the exact text produced, and Walk
 * and Reparsed check that the edited index and a fresh parse of the same text describe one tree.
 * Further groups cover entity decoding, attribute lookup, the report for damaged input, and very
 * deep, long or adversarial input.
 */
#include "xml/XmlDocument.h"

#include "XmlTestUtil.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>

using xml_test::Reparsed;
using xml_test::Utf8;
using xml_test::Walk;

namespace {

// The declaration ends in CRLF. The first case shows that a root added after only a declaration
// goes on the next line with its own CRLF.
const std::u16string kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// ---- the layout that edits produce ----------------------------------------------------------

struct EditCase
{
    const char* name;
    std::u16string before;
    std::function<bool(CXmlDocument&)> edit;
    std::u16string after;
};

// FindElement selects the top-level element and EnterElement makes it the parent, so a following
// AddElement inserts inside it rather than beside it.
bool EnterRoot(CXmlDocument& d)
{
    return d.FindElement() && d.EnterElement();
}

TEST(XmlEdits, ProduceTheExpectedText)
{
    // Across these cases, an added element is written as "<name/>" followed by CRLF. An
    // empty-element parent is opened into start and end tags, keeping its attributes and the space
    // before "/>". A new element goes after the selected child, or last when none is selected.
    // Values are written double-quoted with all five special characters escaped, even when they
    // already hold a reference.
    const EditCase cases[] = {
        {"new file", kDeclaration, [](CXmlDocument& d) { return d.AddElement(u"PrintLog"); },
         kDeclaration + u"<PrintLog/>\r\n"},
        {"into an empty-element root", u"<a/>",
         [](CXmlDocument& d) { return EnterRoot(d) && d.AddElement(u"b"); },
         u"<a>\r\n<b/>\r\n</a>"},
        {"into an empty-element root with attributes", u"<a x='1' />",
         [](CXmlDocument& d) { return EnterRoot(d) && d.AddElement(u"b"); },
         u"<a x='1' >\r\n<b/>\r\n</a>"},
        {"the end tag written closes the parent when read again", u"<a;x/>",
         [](CXmlDocument& d) { return EnterRoot(d) && d.AddElement(u"b"); },
         u"<a;x>\r\n<b/>\r\n</a;x>"},
        {"into a root with nothing between its tags", u"<a></a>",
         [](CXmlDocument& d) { return EnterRoot(d) && d.AddElement(u"b"); },
         u"<a>\r\n<b/>\r\n</a>"},
        {"two in a row", u"<a></a>",
         [](CXmlDocument& d) { return EnterRoot(d) && d.AddElement(u"b") && d.AddElement(u"c"); },
         u"<a>\r\n<b/>\r\n<c/>\r\n</a>"},
        {"after the last child, before indented end tag", u"<a>\n\t<b/>\n</a>",
         [](CXmlDocument& d) { return EnterRoot(d) && d.FindElement(u"b") && d.AddElement(u"c"); },
         u"<a>\n\t<b/>\n<c/>\r\n</a>"},
        {"after a middle child", u"<a>\r\n<b/>\r\n<d/>\r\n</a>",
         [](CXmlDocument& d) { return EnterRoot(d) && d.FindElement(u"b") && d.AddElement(u"c"); },
         u"<a>\r\n<b/>\r\n<c/>\r\n<d/>\r\n</a>"},
        {"at the end of a root with children, none selected", u"<a>\r\n<b/>\r\n</a>",
         [](CXmlDocument& d) { return EnterRoot(d) && d.AddElement(u"c"); },
         u"<a>\r\n<b/>\r\n<c/>\r\n</a>"},
        {"new attribute on an empty-element tag", u"<a><b/></a>",
         [](CXmlDocument& d) {
             // SetChildAttribute writes to the selected child, b, and puts the new attribute right
             // before "/>".
             return d.FindElement() && d.FindChildElement() && d.SetChildAttribute(u"x", u"1");
         },
         u"<a><b x=\"1\"/></a>"},
        {"new attribute keeps the space before />", u"<a y='2' />",
         [](CXmlDocument& d) { return d.FindElement() && d.SetAttribute(u"x", -15); },
         u"<a y='2' x=\"-15\" />"},
        {"single-quoted value becomes double-quoted and escaped", u"<a x='old' y=\"2\"/>",
         [](CXmlDocument& d) { return d.FindElement() && d.SetAttribute(u"x", u"<&>'\""); },
         u"<a x=\"&lt;&amp;&gt;&apos;&quot;\" y=\"2\"/>"},
        {"an existing reference is escaped again", u"<a x=\"1\"/>",
         [](CXmlDocument& d) { return d.FindElement() && d.SetAttribute(u"x", u"&amp;"); },
         u"<a x=\"&amp;amp;\"/>"},
        {"unquoted and bare attributes", u"<a x=1 flag>t</a>",
         [](CXmlDocument& d) {
             // The unquoted value and the bare attribute are both rewritten in full as
             // name="value"; the integer overload writes decimal digits.
             return d.FindElement() && d.SetAttribute(u"x", u"2") && d.SetAttribute(u"flag", 1);
         },
         u"<a x=\"2\" flag=\"1\">t</a>"},
        {"removing the only child", u"<a>\r\n<b/>\r\n</a>",
         [](CXmlDocument& d) {
             // The removed element takes the whitespace after it when markup follows, so only the
             // CRLF before the old <b/> remains.
             return d.FindElement() && d.FindChildElement() && d.RemoveChildElement();
         },
         u"<a>\r\n</a>"},
        {"removing a child with content", u"<a>\n  <b><c/>x</b>\n  <d/>\n</a>",
         [](CXmlDocument& d) {
             // Removal spans from the start tag to the end tag with all content, plus the "\n  "
             // that came before <d/>.
             return d.FindElement() && d.FindChildElement(u"b") && d.RemoveChildElement();
         },
         u"<a>\n  <d/>\n</a>"},
        {"removing keeps whitespace before text", u"<a><b/> t</a>",
         [](CXmlDocument& d) {
             // Here text follows the removed element, so the space before "t" is kept.
             return d.FindElement() && d.FindChildElement() && d.RemoveChildElement();
         },
         u"<a> t</a>"},
    };
    for (const EditCase& c : cases) {
        // SCOPED_TRACE attaches the case name to every failure in this iteration.
        SCOPED_TRACE(c.name);
        CXmlDocument doc(c.before);
        EXPECT_TRUE(c.edit(doc));
        // Comparing UTF-8 copies makes gtest print both texts readably on a mismatch.
        EXPECT_EQ(Utf8(doc.GetDocumentText()), Utf8(c.after));
    }
}

// After every kind of edit the index must still describe the text exactly: the tree walked
// through the edited index equals the tree of the same text parsed afresh, and later edits
// land where they should.
TEST(XmlEdits, KeepTheIndexTrueToTheText)
{
    // The comment and declaration before the root must be skipped when the root is found, and the
    // tab-indented groups give each edit whitespace to handle.
    CXmlDocument doc(kDeclaration + u"<!-- log -->\r\n<r id='r'>\r\n"
                                    u"\t<g id='g1'><i id='1'/><i id='2'>t</i></g>\r\n"
                                    u"\t<g id='g2'/>\r\n"
                                    u"</r>\r\n");
    ASSERT_TRUE(doc.FindElement(u"r"));
    ASSERT_TRUE(doc.FindChildElement(u"g"));
    // A 300-unit value shifts every position after g1's start tag, so every later step depends on
    // the index having moved along with the text.
    ASSERT_TRUE(doc.SetChildAttribute(u"long", std::u16string(300, u'x')));
    // With g1 as the selected child, EnterElement makes g1 current, and child walks now run over
    // g1's children.
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindChildElement());
    ASSERT_TRUE(doc.RemoveChildElement()); // i 1
    // The removal stepped the child position back, so the next find lands on the element that
    // followed the removed one.
    EXPECT_TRUE(doc.FindChildElement());   // i 2 is now the first
    EXPECT_EQ(doc.GetChildText(), u"t");
    ASSERT_TRUE(doc.SetChildAttribute(u"id", u"2b"));
    // AddElement inserts after the current element g1, as its sibling under r, and makes the new
    // element current.
    ASSERT_TRUE(doc.AddElement(u"g"));
    ASSERT_TRUE(doc.SetAttribute(u"id", u"g1b"));
    // Leaving makes r current again, with g1b as the selected child.
    ASSERT_TRUE(doc.LeaveElement());
    // The added element is the child now, so the walk continues after it.
    EXPECT_EQ(doc.GetChildAttribute(u"id"), u"g1b");
    ASSERT_TRUE(doc.FindChildElement(u"g"));
    EXPECT_EQ(doc.GetChildAttribute(u"id"), u"g2");
    // Makes g2 current; the next EnterElement, with no child selected, enters g2 itself.
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.EnterElement()); // into the empty g2
    ASSERT_TRUE(doc.AddElement(u"i"));
    ASSERT_TRUE(doc.SetAttribute(u"id", 3));

    // Walk lists id attributes by nesting: i 1 is gone, i 2 carries its new id, g1b sits between
    // g1 and g2, and i 3 is inside g2.
    EXPECT_EQ(Walk(doc), "(r(g1(2b))(g1b)(g2(3)))");
    EXPECT_EQ(Walk(doc), Reparsed(doc));
    EXPECT_TRUE(doc.IsDocumentWellFormed());
}

TEST(XmlEdits, RemovingMovesTheChildPositionBack)
{
    CXmlDocument doc(u"<r><i id='1'/><i id='2'/><i id='3'/></r>");
    ASSERT_TRUE(doc.FindElement());
    // The system's delete loop: remove the matching ones while walking.
    while (doc.FindChildElement(u"i")) {
        if (doc.GetChildAttribute(u"id") != u"2") {
            ASSERT_TRUE(doc.RemoveChildElement());
        }
    }
    EXPECT_EQ(Utf8(doc.GetDocumentText()), "<r><i id='2'/></r>");
    EXPECT_EQ(Walk(doc), Reparsed(doc));
}

TEST(XmlEdits, NeedTheirPositionAndAPlainName)
{
    CXmlDocument doc(u"<a/>");
    // Nothing is selected yet, so attribute edits and removal have no target and fail.
    EXPECT_FALSE(doc.SetAttribute(u"x", u"1"));
    EXPECT_FALSE(doc.SetChildAttribute(u"x", 1));
    EXPECT_FALSE(doc.RemoveChildElement());
    ASSERT_TRUE(doc.FindElement());
    // The root is current but no child is selected, so there is still nothing to remove.
    EXPECT_FALSE(doc.RemoveChildElement());
    // Names that would change the markup are refused instead of written.
    for (const char16_t* bad : {u"", u"a b", u"a>", u"x=\"", u"<c"}) {
        EXPECT_FALSE(doc.SetAttribute(bad, u"1"));
        EXPECT_FALSE(doc.AddElement(bad));
    }
    // Refused edits leave the text exactly as it was.
    EXPECT_EQ(doc.GetDocumentText(), u"<a/>");
}

TEST(XmlEdits, NeverTurnAStartTagIntoAnEmptyElementTag)
{
    // The "/" before ">" belongs to the last token, so these tags have end tags; a value
    // written before it would end in a quote and make the tag empty.
    for (const char16_t* text : {u"<a 1'/><b/></a>", u"<a c/><b/></a>"}) {
        CXmlDocument doc(text);
        ASSERT_TRUE(doc.IsDocumentWellFormed());
        ASSERT_TRUE(doc.FindElement());
        // This is refused because any written value would end in a quote right before "/", making
        // the tag empty-element and leaving "</a>" unmatched.
        EXPECT_FALSE(doc.SetAttribute(u"x", u"1"));
        EXPECT_EQ(doc.GetDocumentText(), text);
        ASSERT_TRUE(doc.FindChildElement(u"b"));
        // The child b is a true empty-element tag, so an attribute can go before its "/>".
        EXPECT_TRUE(doc.SetChildAttribute(u"x", u"1"));
        EXPECT_EQ(Walk(doc), Reparsed(doc));
    }
}

// ---- navigation ------------------------------------------------------------------------------

TEST(XmlNavigation, WalksGroupsTheWayTheSystemReadsThem)
{
    CXmlDocument doc(u"<root>\r\n"
                     u"<Recipient><Field Name='n1'/><Field Name='n2'/></Recipient>\r\n"
                     u"<Other/>\r\n"
                     u"<Recipient><Field Name='n3'/></Recipient>\r\n"
                     u"</root>\r\n");
    std::string seen;
    ASSERT_TRUE(doc.FindElement());
    // Each FindChildElement continues after the previous match and skips Other; inside an entered
    // group, the search starts at its first child.
    while (doc.FindChildElement(u"Recipient")) {
        ASSERT_TRUE(doc.EnterElement());
        while (doc.FindChildElement())
            seen += Utf8(doc.GetChildAttribute(u"Name")) + " ";
        // LeaveElement makes the root current again with the group as the selected child, so the
        // outer find continues after it.
        ASSERT_TRUE(doc.LeaveElement());
        seen += "| ";
    }
    EXPECT_EQ(seen, "n1 n2 | n3 | ");
    // At the end the positions are unchanged: the last group stays the child.
    EXPECT_FALSE(doc.FindChildElement(u"Recipient"));
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_TRUE(doc.FindChildElement(u"Field"));
    EXPECT_EQ(doc.GetChildAttribute(u"Name"), u"n3");
}

TEST(XmlNavigation, PositionRules)
{
    // A default-constructed document has nothing to find, enter or leave, and GetText gives empty
    // text.
    CXmlDocument empty;
    EXPECT_FALSE(empty.FindElement());
    EXPECT_FALSE(empty.FindChildElement());
    EXPECT_FALSE(empty.EnterElement());
    EXPECT_FALSE(empty.LeaveElement());
    EXPECT_EQ(empty.GetText(), u"");

    CXmlDocument doc(u"<a><b/><c/></a>");
    // With no current element, FindChildElement first selects the root.
    EXPECT_TRUE(doc.FindChildElement(u"c")); // selects the root first
    EXPECT_FALSE(doc.FindElement(u"x"));     // no match: nothing changes
    EXPECT_TRUE(doc.EnterElement());
    // FindElement steps to the next matching sibling of the current element, and c is the last
    // one.
    EXPECT_FALSE(doc.FindElement()); // nothing after c
    EXPECT_TRUE(doc.LeaveElement());
    EXPECT_FALSE(doc.LeaveElement()); // no parent at the top
    // Restarts the child walk under the current element, so b is found again.
    doc.ResetChildPosition();
    EXPECT_TRUE(doc.FindChildElement(u"b"));
    // Restarts the walk at the top level, where only the root is.
    doc.ResetCurrentPosition();
    EXPECT_FALSE(doc.FindElement(u"b")); // b is not at the top level
    EXPECT_TRUE(doc.FindElement(u"a"));
    // Names are read up to the first character that cannot be part of one.
    CXmlDocument odd(u"<a><n;x/><n/></a>");
    EXPECT_TRUE(odd.FindChildElement(u"n"));
    EXPECT_TRUE(odd.FindChildElement(u"n"));
    EXPECT_FALSE(odd.FindChildElement(u"n"));
}

// ---- reading text and attributes -------------------------------------------------------------

TEST(XmlReading, DecodesTextAndAttributes)
{
    // Predefined entities match case-insensitively, decimal and hex references (either x) decode,
    // and code points above U+FFFF become surrogate pairs. A reference stays literal if it is
    // unknown, lacks its semicolon, is empty or zero, holds a non-digit, exceeds U+10FFFF or has
    // too many digits. Comments and processing instructions drop out of text, and CDATA content is
    // copied without decoding.
    struct Case
    {
        std::u16string content;
        std::u16string expected;
    } cases[] = {
        {u"x &amp; y", u"x & y"},
        {u" \r\n padded \t", u" \r\n padded \t"},
        {u"&lt;&gt;&quot;&apos;&AMP;&Lt;", u"<>\"'&<"},
        {u"&#20013;&#x56FD;&#X56fd;", u"中国国"},
        {u"&#x1F600;&#128512;", u"\U0001F600\U0001F600"},
        {u"&unknown; &nbsp &amp &#; &#0; &#x; &#12a;",
         u"&unknown; &nbsp &amp &#; &#0; &#x; &#12a;"},
        {u"&#x110000; &#99999999; &#1234567890;", u"&#x110000; &#99999999; &#1234567890;"},
        {u"&中; &toolongname; &&amp;", u"&中; &toolongname; &&"},
        {u"a<!-- c -->b<?pi x?><![CDATA[<&amp;>]]>c", u"ab<&amp;>c"},
        {u"&#x10000;&#xFFFF;", std::u16string(u"\U00010000") + char16_t(0xFFFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.content));
        // Each case is placed both as the value of attribute a and as the content of e, so both
        // decoders are held to one expected result.
        CXmlDocument doc(u"<r a=\"" + c.content + u"\"><e>" + c.content + u"</e></r>");
        ASSERT_TRUE(doc.FindElement());
        ASSERT_TRUE(doc.FindChildElement(u"e"));
        EXPECT_EQ(Utf8(doc.GetChildText()), Utf8(c.expected));
        // Content with '<' cannot sit in an attribute value, so only the element text is checked
        // for it.
        if (c.content.find(u'<') == std::u16string::npos) {
            EXPECT_EQ(Utf8(doc.GetAttribute(u"a")), Utf8(c.expected));
        }
    }
}

TEST(XmlReading, TextIsEmptyForElementsWithoutPlainContent)
{
    // a is empty-element, b has nothing between its tags, c mixes a child element with text, d has
    // plain text, and e holds only a line break.
    CXmlDocument doc(u"<r><a/><b></b><c><x/>t</c><d>t</d><e>\r\n</e></r>");
    ASSERT_TRUE(doc.FindElement());
    std::vector<std::string> texts;
    while (doc.FindChildElement())
        texts.push_back(Utf8(doc.GetChildText()));
    // Text is empty whenever an element has a child element, while whitespace-only content is kept
    // as it is.
    EXPECT_EQ(texts, (std::vector<std::string>{"", "", "", "t", "\r\n"}));
    // GetText reads the current element r, which holds only elements.
    EXPECT_EQ(doc.GetText(), u"");
}

TEST(XmlReading, FindsAttributesByTheirTokens)
{
    // Lookup works on the tag's tokens. Quoting style, spaces around '=' and a missing space
    // between attributes do not matter, and a bare attribute's value is its own name. '>' and '/'
    // inside quotes or an unquoted value belong to the value. Names match whole and
    // case-sensitively, the first of two equal names wins, and text inside another value is never
    // taken as a name. A missing attribute reads as empty.
    struct Case
    {
        std::u16string tag;
        const char16_t* name;
        std::u16string expected;
    } cases[] = {
        {u"<a x=\"1\" y='2' z=3>", u"y", u"2"},
        {u"<a x=\"1\" y='2' z=3>", u"z", u"3"},
        {u"<a  x = \"1\" >", u"x", u"1"},
        {u"<a x=\"1\"y=\"2\">", u"y", u"2"},
        {u"<a flag x='1'>", u"flag", u"flag"},
        {u"<a x='1' flag/>", u"flag", u"flag"},
        {u"<a x=\"has > and / inside\">", u"x", u"has > and / inside"},
        {u"<a x=p/q>", u"x", u"p/q"},
        {u"<a xx='1' x='2'>", u"x", u"2"},
        {u"<a X='1'>", u"x", u""},
        {u"<a x='1' x='2'>", u"x", u"1"},
        {u"<a y='x=1'>", u"x", u""},
        {u"<a>", u"a", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.tag));
        CXmlDocument doc(c.tag + u"</a>");
        ASSERT_TRUE(doc.FindElement());
        EXPECT_EQ(Utf8(doc.GetAttribute(c.name)), Utf8(c.expected));
    }
}

// ---- recovery and the report -----------------------------------------------------------------

TEST(XmlRecovery, ReportsAndStaysNavigable)
{
    // A lone_end_tag offset is where the stray tag starts: "<a id='a'>" is 10 units and "<b
    // id='b'/>" is 11, so "</x>" begins at 21. Unended start tags are reported innermost first.
    // Their offset2 is one past the '<' of the end tag that closes them (41 + 1 = 42 for "</a>"),
    // or the text length when none follows. Their children become their siblings, and an unended
    // root puts them at the top level, reported as root_has_sibling.
    struct Case
    {
        std::u16string text;
        const char* report;
        const char* walk;
    } cases[] = {
        {u"<a id='a'><b id='b'/></a>", "", "(a(b))"},
        {u"<a id='a'><b id='b'/></x></a>", "<lone_end_tag tagname=\"x\" offset=\"21\"/>", "(a(b))"},
        {u"</x><a id='a'/>", "<lone_end_tag tagname=\"x\" offset=\"0\"/>", "(a)"},
        {u"<a id='a'><b id='b'><c id='c'/><d id='d'></a>",
         "<unended_start_tag tagname=\"d\" offset=\"31\" offset2=\"42\"/>"
         "<unended_start_tag tagname=\"b\" offset=\"10\" offset2=\"42\"/>",
         "(a(b)(c)(d))"},
        {u"<a id='a'><b id='b'><c id='c'>",
         "<unended_start_tag tagname=\"c\" offset=\"20\" offset2=\"30\"/>"
         "<unended_start_tag tagname=\"b\" offset=\"10\" offset2=\"30\"/>"
         "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"30\"/>"
         "<root_has_sibling/>",
         "(a)(b)(c)"},
        {u"<a id='a'/><b id='b'/>", "<root_has_sibling/>", "(a)(b)"},
        {u"just text", "<no_root_element/>", ""},
        {u"", "", ""},
        {u"<a id='a'>< x</a>", "<first_tag_syntax offset=\"10\"/>", "(a)"},
        {u"<a id='a'><!x></a>", "<exclamation_tag_syntax offset=\"10\"/>", "(a)"},
        {u"<a id='a'><!-x></a>", "<comment_tag_syntax offset=\"10\"/>", "(a)"},
        {u"<a id='a'><![X[]]></a>", "<cdata_section_syntax offset=\"10\"/>", "(a)"},
        {u"<!DOCTYPE a [<!X>]><a id='a'/>", "<doctype_tag_syntax offset=\"0\"/>", "(a)"},
        {u"<a id='a'><!-- x",
         "<unterminated_tag_syntax type=\"comment\" offset=\"10\"/>"
         "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"16\"/>",
         "(a)"},
        {u"<a id='a'/><", "<unterminated_tag_syntax type=\"tag\" offset=\"11\"/>", "(a)"},
        {u"<a id='a'/><b x='1", "<unterminated_tag_syntax type=\"start_tag\" offset=\"11\"/>",
         "(a)"},
        {u"<a id='a'/></a", "<unterminated_tag_syntax type=\"end_tag\" offset=\"11\"/>", "(a)"},
        {u"<a id='a'/><?pi",
         "<unterminated_tag_syntax type=\"processing_instruction\" "
         "offset=\"11\"/>",
         "(a)"},
        {u"<a id='a'/><![CDATA[x",
         "<unterminated_tag_syntax type=\"cdata_section\" offset=\"11\"/>", "(a)"},
        {u"<!DOCTYPE a [<!ENTITY e 'x>y'> <!-- > -->]><a id='a'/>", "", "(a)"},
        {u"<!DOCTYPE a [",
         "<unterminated_tag_syntax type=\"document_type\" offset=\"0\"/>"
         "<no_root_element/>",
         ""},
        {u"<a id='a' x=\"1>2\"><b id=\"b\" x=y/></a>",
         "<unended_start_tag tagname=\"b\" offset=\"18\" offset2=\"34\"/>", "(a(b))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        CXmlDocument doc;
        // SetDocumentText returns whether the text is well formed.
        const bool wellFormed = doc.SetDocumentText(c.text);
        EXPECT_EQ(Utf8(doc.GetResultReport()), c.report);
        // Empty text gives an empty report yet is not well formed, so both conditions are needed.
        EXPECT_EQ(wellFormed, std::string(c.report).empty() && !c.text.empty());
        EXPECT_EQ(wellFormed, doc.IsDocumentWellFormed());
        EXPECT_EQ(Walk(doc), c.walk);
    }
}

TEST(XmlRecovery, StrayEndTagsDeepInsideManyOpenElements)
{
    // Stray end tags inside 40 open elements; then the root's end tag closes all but the
    // innermost as unended, and their children follow them as siblings.
    std::u16string text = u"<r id='r'>";
    std::string walk = "(r";
    // Builds 40 nested g elements, g0 to g39; the expected walk lists them all as direct children
    // of r.
    for (int i = 0; i < 40; ++i) {
        const std::string number = std::to_string(i);
        const std::u16string id = u"g" + std::u16string(number.begin(), number.end());
        text += u"<g id='" + id + u"'>";
        walk += "(" + Utf8(id) + ")";
    }
    // x and y are the code-unit offsets of the two stray end tags, taken before each is appended.
    const size_t x = text.size();
    // "</x>" matches nothing open and is reported, and "</g>" closes g39.
    text += u"</x></g>";
    const size_t y = text.size();
    // "</r>" then closes r, leaving g0 to g38 unended.
    text += u"</y></r>";
    walk += ")";

    CXmlDocument doc;
    EXPECT_FALSE(doc.SetDocumentText(text));
    const std::string report = Utf8(doc.GetResultReport());
    // Position 0 means the report begins with the two lone end tags in text order, followed by the
    // unended ones.
    EXPECT_EQ(report.find("<lone_end_tag tagname=\"x\" offset=\"" + std::to_string(x) + "\"/>"
                          "<lone_end_tag tagname=\"y\" offset=\"" + std::to_string(y) + "\"/>"
                          "<unended_start_tag tagname=\"g\" offset=\""),
              0u)
        << report;
    EXPECT_EQ(Walk(doc), walk);
}

TEST(XmlRecovery, EditsInADamagedDocumentKeepTheIndexTrue)
{
    // b is never ended: c and d become its siblings. Adding into b stretches it over the new
    // element; removing b takes the new element with it.
    CXmlDocument doc(u"<a id='a'>\r\n<b id='b'>\r\n<c id='c'/>\r\n<d id='d'/>\r\n</a>");
    ASSERT_FALSE(doc.IsDocumentWellFormed());
    ASSERT_TRUE(doc.FindElement());
    ASSERT_TRUE(doc.FindChildElement(u"b"));
    ASSERT_TRUE(doc.EnterElement());
    // The first EnterElement makes b current, and the second, with no child selected, enters b so
    // that n is added inside it.
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AddElement(u"n"));
    ASSERT_TRUE(doc.SetAttribute(u"id", u"n"));
    EXPECT_EQ(Walk(doc), "(a(b(n))(c)(d))");
    // Clears the selection at every level so the root can be found again from the top.
    doc.ResetPosition();
    ASSERT_TRUE(doc.FindElement() && doc.FindChildElement(u"b"));
    // Editing b's start tag shifts the stretched b, which still spans the added n.
    ASSERT_TRUE(doc.SetChildAttribute(u"id", u"b2"));
    // Removing b takes n with it, leaving c, d and their line breaks.
    ASSERT_TRUE(doc.RemoveChildElement());
    EXPECT_EQ(Utf8(doc.GetDocumentText()), "<a id='a'>\r\n<c id='c'/>\r\n<d id='d'/>\r\n</a>");
    EXPECT_EQ(Walk(doc), Reparsed(doc));
}

TEST(XmlRecovery, ReportStopsGrowingAtItsLimit)
{
    std::u16string text = u"<a>";
    for (int i = 0; i < 500; ++i)
        text += u"</x>";
    text += u"</a>";
    CXmlDocument doc(text);
    const std::u16string report = doc.GetResultReport();
    // The report stops between 1000 and 1100 units and still ends with a complete entry.
    EXPECT_GE(report.size(), 1000u);
    EXPECT_LT(report.size(), 1100u);
    EXPECT_EQ(report.substr(report.size() - 2), u"/>");
    // The document stays readable despite the cut report.
    EXPECT_TRUE(doc.FindElement());

    // Names full of characters that escape to several are cut after escaping, whole.
    std::u16string marks = u"<a>";
    // Each name is 300 ampersands, and each one escapes to five units.
    for (int i = 0; i < 20; ++i)
        marks += u"</" + std::u16string(300, u'&') + u">";
    marks += u"</a>";
    const std::u16string escaped = CXmlDocument(marks).GetResultReport();
    const size_t value = escaped.find(u"tagname=\"") + 9;
    const size_t valueEnd = escaped.find(u'"', value);
    // The first reported name is cut to 20 escapes, 100 units, never in the middle of an "&amp;".
    EXPECT_EQ(escaped.substr(value, valueEnd - value), [] {
        std::u16string twenty;
        for (int i = 0; i < 20; ++i)
            twenty += u"&amp;";
        return twenty;
    }());
    EXPECT_LT(escaped.size(), 1200u);
}

// ---- size and depth ---------------------------------------------------------------------------

TEST(XmlLimits, MillionDeepNestingNeitherRecursesNorCrashes)
{
    // One million nested a elements around a leaf, at 7 units per level for "<a>" and "</a>".
    const int depth = 1000000;
    std::u16string text;
    text.reserve(size_t(depth) * 7);
    for (int i = 0; i < depth; ++i)
        text += u"<a>";
    text += u"<leaf id='x'/>";
    for (int i = 0; i < depth; ++i)
        text += u"</a>";
    CXmlDocument doc(text);
    EXPECT_TRUE(doc.IsDocumentWellFormed());
    ASSERT_TRUE(doc.FindElement());
    // Starts at 1 because FindElement already selected the outermost a; each step selects the next
    // a and makes it current.
    for (int i = 1; i < depth; ++i)
        ASSERT_TRUE(doc.FindChildElement(u"a") && doc.EnterElement());
    ASSERT_TRUE(doc.FindChildElement(u"leaf"));
    EXPECT_EQ(doc.GetChildAttribute(u"id"), u"x");
    ASSERT_TRUE(doc.SetChildAttribute(u"id", u"y"));
    // The leaf is 14 units, both before and after its id is rewritten.
    ASSERT_TRUE(doc.RemoveChildElement());
    // With no child selected, EnterElement enters the innermost a, now "<a></a>", and AddElement
    // writes "\r\n<b/>\r\n" into it, 8 units.
    ASSERT_TRUE(doc.EnterElement() && doc.AddElement(u"b"));
    EXPECT_EQ(doc.GetDocumentText().size(), text.size() - 14 + 8);
    EXPECT_TRUE(CXmlDocument(doc.GetDocumentText()).IsDocumentWellFormed());

    // Never ended: every level is closed at the end, still in one pass.
    CXmlDocument unended(text.substr(0, size_t(depth) * 3));
    EXPECT_FALSE(unended.IsDocumentWellFormed());
    EXPECT_TRUE(unended.FindElement());
    // Every level is left unclosed, yet the report stays within its cap.
    EXPECT_LE(unended.GetResultReport().size(), 1100u);
}

TEST(XmlLimits, HostileEndTagsStayLinear)
{
    // Many open elements whose names share one bucket of the open-element table, then as many
    // end tags that match none of them but fall in the same bucket.
    const int n = 100000;
    // For a given extra, the three code units of a name add up to the same value modulo 65536 for
    // every k, while the first two units differ per k. End tags use extra 23, so none equals any
    // start tag.
    auto name = [](int k, int extra) {
        const char16_t c1 = char16_t(0x4E00 + k % 10000);
        const char16_t c2 = char16_t(0x4E00 + k / 10000);
        return std::u16string{c1, c2, char16_t(0x9C00 + 0xA000 - c1 - c2 + extra)};
    };
    std::u16string text;
    for (int k = 0; k < n; ++k)
        text += u"<" + name(k, 0) + u">";
    for (int k = 0; k < n; ++k)
        text += u"</" + name(k, 23) + u">";
    // Only the parse is timed.
    const auto start = std::chrono::steady_clock::now();
    CXmlDocument doc(text);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    EXPECT_FALSE(doc.IsDocumentWellFormed());
    // Ten seconds bounds the parse of 100,000 unmatched end tags against 100,000 open elements.
    EXPECT_LT(seconds.count(), 10.0);
}

TEST(XmlLimits, TagsLongerThanTheirIndexFields)
{
    // A start tag over 4,194,303 code units and an end tag over 1,023 do not fit the record's
    // bit fields; they must still be read and edited correctly.
    const std::u16string value(4200000, u'v');
    const std::u16string name = u"n" + std::u16string(1100, u'm');
    const std::u16string text =
        u"<r><" + name + u" big='" + value + u"'>inner</" + name + u"><after id='1'/></r>";
    CXmlDocument doc(text);
    ASSERT_TRUE(doc.IsDocumentWellFormed()) << Utf8(doc.GetResultReport());
    ASSERT_TRUE(doc.FindElement() && doc.FindChildElement(name));
    // The inner text is still found after the oversized start tag.
    EXPECT_EQ(doc.GetChildText(), u"inner");
    EXPECT_EQ(doc.GetChildAttribute(u"big").size(), value.size());
    // Shrinking the tag below the limit and then growing it past it again both leave the inner
    // text reachable.
    ASSERT_TRUE(doc.SetChildAttribute(u"big", u"small"));
    EXPECT_EQ(doc.GetChildText(), u"inner");
    ASSERT_TRUE(doc.SetChildAttribute(u"big", value + u"w"));
    EXPECT_EQ(doc.GetChildText(), u"inner");
    ASSERT_TRUE(doc.FindChildElement(u"after"));
    EXPECT_EQ(doc.GetChildAttribute(u"id"), u"1");
    // With after as the selected child, EnterElement makes it current, and AddElement puts
    // "<new/>" and CRLF after it, 8 units; the extra 1 is the "w" added to the value.
    ASSERT_TRUE(doc.EnterElement() && doc.AddElement(u"new"));
    EXPECT_EQ(doc.GetDocumentText().size(), text.size() + 1 + 8);
}

} // namespace
