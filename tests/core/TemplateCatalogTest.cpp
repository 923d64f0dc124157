/*
 * Exercises the static TemplateCatalog functions against a catalog file, ExpressCompany.xml, in a
 * throwaway CoreFolder. The fixture writes the same catalog before each test. Each test then calls
 * a function with the folder path and checks the outcome by reading back through ListAll or the
 * Find functions, or by comparing the raw file bytes. Together the tests show that lookups and
 * edits see only "Template" elements, that edits act on the first element whose name matches, and
 * that every edit keeps the file's layout and leaves a file that does not parse untouched.
 */
#include "templates/TemplateCatalog.h"

#include "CoreFolder.h"

#include <gtest/gtest.h>

namespace {

// Holds two elements named "A" (the second has lowercase "hot"), a non-Template element between
// them, a hidden "H", a "B" with odd number text, and CRLF line ends, so byte-for-byte checks show
// that writes keep the formatting.
const QByteArray kCatalog =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<Couriers>\r\n"
    "<Template Name=\"A\" Properties=\"Hot\" Import=\"a.png\" PaperSizex=\"2300\" "
    "PaperSizey=\"1270\" Offsetx=\"-3\" Offsety=\"4\"/>\r\n"
    "<Other Name=\"X\" Properties=\"Hot\"/>\r\n"
    "<Template Name=\"H\" Properties=\"Other_Hide\" Import=\"h.png\" PaperSizex=\"1\" "
    "PaperSizey=\"1\" Offsetx=\"1\" Offsety=\"1\"/>\r\n"
    "<Template Name=\"B\" Properties=\"Other\" Import=\"b.png\" PaperSizex=\"0\" "
    "PaperSizey=\"99\" Offsetx=\" 7px\" Offsety=\"\"/>\r\n"
    "<Template Name=\"C\" Properties=\"Hot\" Import=\"c.png\" PaperSizex=\"2100\" "
    "PaperSizey=\"1000\" Offsetx=\"0\" Offsety=\"0\"/>\r\n"
    "<Template Name=\"A\" Properties=\"hot\" Import=\"a2.png\"/>\r\n"
    "</Couriers>\r\n";

class TemplateCatalogTest : public ::testing::Test
{
protected:
    // Rewriting the catalog here means each test starts from kCatalog, however earlier tests
    // changed their own copy.
    void SetUp() override { folder.write("ExpressCompany.xml", kCatalog); }
    QString path() const { return folder.path(); }
    QByteArray file() const { return folder.read("ExpressCompany.xml"); }
    CoreFolder folder;
};

TEST_F(TemplateCatalogTest, ListsAndLookups)
{
    // Group names match exactly: the second "A", with "hot", is not in "Hot", and the non-Template
    // "X" is never listed.
    EXPECT_EQ(TemplateCatalog::ListGroup(path(), "Hot"), (QStringList{"A", "C"}));
    EXPECT_EQ(TemplateCatalog::ListGroup(path(), "Other"), (QStringList{"B"}));
    // "H" is left out because its properties end in "_Hide", and the second "A" adds no further
    // entry.
    EXPECT_EQ(TemplateCatalog::ListVisible(path()), (QStringList{"A", "B", "C"}));

    const QList<CatalogEntry> all = TemplateCatalog::ListAll(path());
    // Five entries: "X" is skipped, and index counts Template elements only, so the last one gets
    // 4.
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[1].properties, "Other_Hide");
    EXPECT_EQ(all[4].index, 4);

    const auto b = TemplateCatalog::FindByImport(path(), "b.png");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name, "B");
    // Numbers are read leniently: " 7px" gives 7 and an empty Offsety gives 0, while the raw text
    // stays in the *Text fields.
    EXPECT_EQ(b->paperSizeX, 0);
    EXPECT_EQ(b->paperSizeY, 99);
    EXPECT_EQ(b->offsetX, 7);
    EXPECT_EQ(b->offsetXText, " 7px");
    EXPECT_EQ(b->offsetY, 0);
    EXPECT_EQ(TemplateCatalog::FindByName(path(), "A")->import, "a.png");
    // Name lookup is case-sensitive.
    EXPECT_FALSE(TemplateCatalog::FindByName(path(), "a"));
    EXPECT_FALSE(TemplateCatalog::FindByName(path(), "X")); // not a "Template" element
}

TEST_F(TemplateCatalogTest, ExchangeAcrossAHiddenEntry)
{
    // "A" (index 0) and "C" (index 3) trade every attribute, not just their names. The hidden
    // entry between them and the later "A" at index 4 stay as they were.
    ASSERT_TRUE(TemplateCatalog::ExchangeByName(path(), "A", "C"));
    const QList<CatalogEntry> all = TemplateCatalog::ListAll(path());
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[0].name, "C");
    EXPECT_EQ(all[0].import, "c.png");
    EXPECT_EQ(all[0].paperSizeXText, "2100");
    EXPECT_EQ(all[0].offsetYText, "0");
    EXPECT_EQ(all[3].name, "A");
    EXPECT_EQ(all[3].import, "a.png");
    EXPECT_EQ(all[3].paperSizeYText, "1270");
    EXPECT_EQ(all[3].offsetXText, "-3");
    EXPECT_EQ(all[3].properties, "Hot");
    EXPECT_EQ(all[1].name, "H"); // the hidden entry between them is untouched
    EXPECT_EQ(all[4].import, "a2.png");

    // Exchanging back restores the file byte for byte.
    ASSERT_TRUE(TemplateCatalog::ExchangeByName(path(), "C", "A"));
    // Swapping back restores the exact bytes, so an exchange keeps the declaration, the CRLF line
    // ends and the attribute order.
    EXPECT_EQ(file(), kCatalog);

    // A name that is not in the file leaves it unwritten.
    EXPECT_FALSE(TemplateCatalog::ExchangeByName(path(), "A", "Z"));
    EXPECT_EQ(file(), kCatalog);
}

TEST_F(TemplateCatalogTest, ExchangeLeavesEntriesSharingAnImageAlone)
{
    folder.write("ExpressCompany.xml",
                 "<r><Template Name=\"A\" Import=\"a.png\" PaperSizex=\"1\"/>"
                 "<Template Name=\"B\" Import=\"b.png\" PaperSizex=\"2\"/>"
                 "<Template Name=\"A2\" Import=\"a.png\" PaperSizex=\"3\"/></r>");
    // The exchange goes by name: "A2" shares a.png with "A" but keeps its own name and PaperSizex.
    ASSERT_TRUE(TemplateCatalog::ExchangeByName(path(), "A", "B"));
    const QList<CatalogEntry> all = TemplateCatalog::ListAll(path());
    EXPECT_EQ(all[0].name + all[0].import + all[0].paperSizeXText, "Bb.png2");
    EXPECT_EQ(all[1].name + all[1].import + all[1].paperSizeXText, "Aa.png1");
    EXPECT_EQ(all[2].name + all[2].import + all[2].paperSizeXText, "A2a.png3");
}

TEST_F(TemplateCatalogTest, RemoveHideAndAppendActOnTheFirstMatch)
{
    // Hiding appends "_Hide" to the first match only, turning "Hot" into "Hot_Hide". The second
    // "A" keeps "hot".
    ASSERT_TRUE(TemplateCatalog::HideByName(path(), "A"));
    EXPECT_EQ(TemplateCatalog::ListAll(path())[0].properties, "Hot_Hide");
    EXPECT_EQ(TemplateCatalog::ListAll(path())[4].properties, "hot");
    ASSERT_TRUE(TemplateCatalog::RemoveByName(path(), "A"));
    // Removal also takes only the first "A", so the lookup now finds the second one with a2.png.
    EXPECT_EQ(TemplateCatalog::FindByName(path(), "A")->import, "a2.png");
    const QByteArray before = file();
    EXPECT_FALSE(TemplateCatalog::RemoveByName(path(), "nobody"));
    EXPECT_FALSE(TemplateCatalog::HideByName(path(), "nobody"));
    // Names that match nothing return false and leave the file byte-for-byte the same.
    EXPECT_EQ(file(), before);

    CatalogEntry e;
    e.name = "D";
    e.properties = "Hot";
    e.import = "d.png";
    e.paperSizeX = 2300;
    e.offsetY = -5;
    // Fields left unset are written as "0". The new element goes after the last Template, with its
    // own CRLF, before the closing tag.
    ASSERT_TRUE(TemplateCatalog::AppendEntry(path(), e));
    EXPECT_TRUE(file().endsWith("<Template Name=\"A\" Properties=\"hot\" Import=\"a2.png\"/>\r\n"
                                "<Template Name=\"D\" Properties=\"Hot\" Import=\"d.png\" "
                                "PaperSizex=\"2300\" PaperSizey=\"0\" Offsetx=\"0\" "
                                "Offsety=\"-5\"/>\r\n</Couriers>\r\n"))
        << file().toStdString();
    EXPECT_EQ(TemplateCatalog::ListGroup(path(), "Hot").last(), "D");
}

TEST_F(TemplateCatalogTest, VisibilityRule)
{
    folder.write("ExpressCompany.xml", "<r><Template Properties=\"Hot\"/>"
                                       "<Template Properties=\"Other\"/>"
                                       "<Template Properties=\"Hot_Hide\"/>"
                                       "<Template Properties=\"Other_Hide\"/>"
                                       "<Template Properties=\"hot\"/>"
                                       "<Template Properties=\"xHotx\"/>"
                                       "<Template Properties=\"Other\"/></r>");
    // Traced result: false on "Hot" and "Other" appends "_Hide", and true removes it. True on
    // "hot" yields "Other", and false on "xHotx" leaves it as is. Index 6, not listed, is
    // unchanged.
    ASSERT_TRUE(TemplateCatalog::SetVisibility(
        path(), {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}, {5, false}}));
    QStringList properties;
    for (const CatalogEntry& e : TemplateCatalog::ListAll(path()))
        properties << e.properties;
    EXPECT_EQ(properties,
              (QStringList{"Hot_Hide", "Other_Hide", "Hot", "Other", "Other", "xHotx", "Other"}));
}

TEST_F(TemplateCatalogTest, PaperSizeAndOffsetsByImage)
{
    // Both setters find the entry by its Import value and store negative numbers as plain decimal
    // text.
    ASSERT_TRUE(TemplateCatalog::SetPaperSize(path(), "b.png", 2100, -1));
    ASSERT_TRUE(TemplateCatalog::SetOffsets(path(), "b.png", 12, -7));
    const auto b = TemplateCatalog::FindByImport(path(), "b.png");
    EXPECT_EQ(b->paperSizeXText + "," + b->paperSizeYText, "2100,-1");
    EXPECT_EQ(b->offsetXText + "," + b->offsetYText, "12,-7");
}

// No operation writes over a catalog that cannot be parsed.
TEST_F(TemplateCatalogTest, BrokenFileIsNeverWrittenOver)
{
    // The closing tag </x> does not match <r>, so the file does not parse.
    const QByteArray broken = "<r><Template Name=\"A\" Properties=\"Hot\" Import=\"a.png\"/>"
                              "<Template Name=\"B\" Properties=\"Hot\" Import=\"b.png\"/></x>";
    folder.write("ExpressCompany.xml", broken);
    EXPECT_FALSE(TemplateCatalog::HideByName(path(), "A"));
    EXPECT_FALSE(TemplateCatalog::RemoveByName(path(), "A"));
    EXPECT_FALSE(TemplateCatalog::ExchangeByName(path(), "A", "B"));
    EXPECT_FALSE(TemplateCatalog::SetVisibility(path(), {{0, false}}));
    EXPECT_FALSE(TemplateCatalog::SetPaperSize(path(), "a.png", 1, 1));
    EXPECT_FALSE(TemplateCatalog::AppendEntry(path(), CatalogEntry{}));
    // Every edit returned false, and none of them wrote to the file.
    EXPECT_EQ(file(), broken);
}

} // namespace
