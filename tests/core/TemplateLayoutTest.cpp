/*
 * Tests TemplateLayout's file-name helpers and its readers and writers for a template's Element
 * and Coordinate XML files. Each file test builds the XML in a CoreFolder, calls one function, and
 * checks the returned list or vector or the exact bytes written back. ShiftPositions also reads
 * ExpressCompany.xml from the same folder to find the coordinate file from the template's name.
 */
#include "templates/TemplateLayout.h"

#include "CoreFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(TemplateLayout, FileNames)
{
    struct Case
    {
        QString import, layout, base;
    };
    // Only lowercase ".png" is handled, and every occurrence counts: "a.png.png" gives "a.xml.xml"
    // and base "a", while "ABC.PNG" passes through unchanged.
    const Case cases[] = {{"abc.png", "abc.xml", "abc"},
                          {"ABC.PNG", "ABC.PNG", "ABC.PNG"},
                          {"a.png.png", "a.xml.xml", "a"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TemplateLayout::LayoutFileName(c.import), c.layout);
        EXPECT_EQ(TemplateLayout::BaseName(c.import), c.base);
    }
    // Each path is the folder joined with a fixed subfolder and the file name.
    EXPECT_EQ(TemplateLayout::CoordinatePath("/p", "abc.xml"), "/p/Coordinate/abc.xml");
    EXPECT_EQ(TemplateLayout::ElementPath("/p", "abc.xml"), "/p/Element/abc.xml");
    EXPECT_EQ(TemplateLayout::ImagePath("/p", "abc.png"), "/p/ViewData/abc.png");
}

// Field labels sit in Addressee, Consignor and Universal groups, with a second Addressee block at
// the end. One Id is not a number, and the last label holds a child element.
const QByteArray kElement = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<Waybill>\r\n"
                            "<Addressee>\r\n"
                            "<F Id=\"1\" Notes=\"n1\">姓名</F>\r\n"
                            "<F Id=\"x\">电话</F>\r\n"
                            "</Addressee>\r\n"
                            "<Consignor>\r\n"
                            "<F Default=\"Li\" Id=\"1\">寄件人</F>\r\n"
                            "</Consignor>\r\n"
                            "<Universal>\r\n"
                            "<F Default=\"-1\">保价</F>\r\n"
                            "<F Default=\"0\">到付</F>\r\n"
                            "<F Default=\"true\">备注</F>\r\n"
                            "<F Default=\"2010\">年</F>\r\n"
                            "<F Default=\"05\">月</F>\r\n"
                            "<F Default=\"12\">日</F>\r\n"
                            "<F Default=\"10\">时</F>\r\n"
                            "</Universal>\r\n"
                            "<Addressee>\r\n"
                            "<F Id=\"3\">地址<b/></F>\r\n"
                            "</Addressee>\r\n"
                            "</Waybill>\r\n";

TEST(TemplateLayout, FieldListInFieldOrder)
{
    CoreFolder folder;
    folder.write("Element/t.xml", kElement);
    // Recipient fields from both Addressee blocks come first, then sender fields, then the
    // universal ones, which gives 11 in all.
    const QList<TemplateField> fields = TemplateLayout::ReadFieldList(folder.file("Element/t.xml"));
    ASSERT_EQ(fields.size(), 11);
    QStringList labels;
    for (const TemplateField& f : fields)
        labels << f.label;
    // The label with a child element reads as empty.
    EXPECT_EQ(labels, (QStringList{"姓名", "电话", "", "寄件人", "保价", "到付", "备注", "年", "月",
                                   "日", "时"}));
    EXPECT_EQ(fields[0].role, 1);
    EXPECT_EQ(fields[0].notes, "n1");
    // Id "x" reads as role 0, and a Consignor field with Id "1" also has role 0.
    EXPECT_EQ(fields[1].role, 0);
    EXPECT_EQ(fields[2].role, 3);
    EXPECT_EQ(fields[2].group, FieldGroup::Recipient);
    EXPECT_EQ(fields[3].group, FieldGroup::Sender);
    EXPECT_EQ(fields[3].role, 0);
    EXPECT_EQ(fields[3].defaultText, "Li");
    EXPECT_EQ(fields[3].kind, FieldKind::Text);
    // Defaults "-1" and "0" make a yes/no field, while "true" stays text.
    EXPECT_EQ(fields[4].kind, FieldKind::YesNo);
    EXPECT_EQ(fields[5].kind, FieldKind::YesNo);
    EXPECT_EQ(fields[6].kind, FieldKind::Text);
    // A missing file yields an empty list.
    EXPECT_TRUE(TemplateLayout::ReadFieldList(folder.file("Element/none.xml")).isEmpty());
}

TEST(TemplateLayout, WriteDefaultsSkipsTheDateAndTimeFields)
{
    CoreFolder folder;
    folder.write("Element/t.xml", kElement);
    // The first list fills the sender defaults and the second fills the universal ones in order.
    ASSERT_TRUE(TemplateLayout::WriteDefaults(folder.file("Element/t.xml"), {"Wang"},
                                              {"0", "-1", "x", "2099", "01", "01", "00"}));
    const QList<TemplateField> fields = TemplateLayout::ReadFieldList(folder.file("Element/t.xml"));
    QStringList defaults;
    for (const TemplateField& f : fields.mid(3))
        defaults << f.defaultText;
    // The last four (year, month, day, hour) keep 2010, 05, 12 and 10 despite the new values
    // passed in.
    EXPECT_EQ(defaults, (QStringList{"Wang", "0", "-1", "x", "2010", "05", "12", "10"}));
}

TEST(TemplateLayout, PositionsAreStoredBackToFront)
{
    CoreFolder folder;
    const QString path = folder.file("Coordinate/t.xml");
    folder.write("Coordinate/t.xml", "<c><Move X=\"10\" Y=\"20\"/><Other X=\"9\"/>"
                                     "<Move X=\"0\" Y=\"35\"/><Move X=\"abc\" Y=\"-4\"/></c>");
    QVector<qint32> five(10, 0);
    // Each "Move" fills two slots from the back, with X above Y. The first Move puts 10 in slot 9
    // and 20 in slot 8, and the third puts "abc"→0 in slot 5 and -4 in slot 4. Other elements are
    // ignored.
    ASSERT_TRUE(TemplateLayout::ReadPositions(path, five));
    EXPECT_EQ(five, (QVector<qint32>{0, 0, 0, 0, -4, 0, 35, 0, 20, 10}));

    // One "Move" too many for two fields: an error, nothing written outside the list.
    QVector<qint32> two(4, 7);
    EXPECT_FALSE(TemplateLayout::ReadPositions(path, two));
    // The two Moves that fit are stored, and the third makes the call return false without writing
    // outside the vector.
    EXPECT_EQ(two, (QVector<qint32>{35, 0, 20, 10}));

    QVector<qint32> missing(4, 0);
    // A missing coordinate file counts as success and leaves the vector as it was.
    EXPECT_TRUE(TemplateLayout::ReadPositions(folder.file("Coordinate/none.xml"), missing));
    EXPECT_EQ(missing, QVector<qint32>(4, 0));

    // Values are consumed from the back: the first Move gets X=4, Y=3 and the second X=2, Y=1. The
    // third Move, with no values left, is not changed.
    ASSERT_TRUE(TemplateLayout::WritePositions(path, {1, 2, 3, 4}));
    EXPECT_EQ(folder.read("Coordinate/t.xml"),
              "<c><Move X=\"4\" Y=\"3\"/><Other X=\"9\"/>"
              "<Move X=\"2\" Y=\"1\"/><Move X=\"abc\" Y=\"-4\"/></c>");
}

TEST(TemplateLayout, ShiftLeavesZeroCoordinatesAtZero)
{
    CoreFolder folder;
    folder.write("ExpressCompany.xml", "<r><Template Name=\"T\" Import=\"t.png\"/></r>");
    folder.write("Coordinate/t.xml",
                 "<c><Move X=\"100\" Y=\"200\"/><Move X=\"0\" Y=\"50\"/><Move X=\"0\" Y=\"0\"/>"
                 "<Move X=\"2\" Y=\"1\"/></c>");
    // T's Import t.png selects Coordinate/t.xml. Zero coordinates stay zero, so (0,50) becomes
    // (0,45), while Y=1 shifted by -5 goes to -4.
    ASSERT_TRUE(TemplateLayout::ShiftPositions(folder.path(), "T", 10, -5));
    EXPECT_EQ(folder.read("Coordinate/t.xml"),
              "<c><Move X=\"110\" Y=\"195\"/><Move X=\"0\" Y=\"45\"/><Move X=\"0\" Y=\"0\"/>"
              "<Move X=\"12\" Y=\"-4\"/></c>");

    // An unknown template name fails.
    EXPECT_FALSE(TemplateLayout::ShiftPositions(folder.path(), "Unknown", 1, 1));
    folder.write("Coordinate/t.xml", "<c><Move X=\"1\" Y=\"1\"/>");
    // A coordinate file that does not parse fails and is left byte-for-byte the same.
    EXPECT_FALSE(TemplateLayout::ShiftPositions(folder.path(), "T", 1, 1));
    EXPECT_EQ(folder.read("Coordinate/t.xml"), "<c><Move X=\"1\" Y=\"1\"/>");
}

} // namespace
