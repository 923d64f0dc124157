/*
 * Drives the coordinate-offset dialog and the template display dialog on a temporary program
 * folder, and checks what each writes back to disk. Both fixtures seed ExpressCompany.xml from
 * kCatalog; the offset fixture also writes the coordinate file for 顺达's image a.png. Widgets are
 * found by object name through Child, and prompts are recorded by CPromptService, whose records
 * are cleared so that index 0 is the first message of a case.
 */
#include "auxiliary/CoordinateRecord.h"
#include "auxiliary/FileListView.h"
#include "core/CoreFolder.h"
#include "shell/PromptService.h"
#include "templates/TemplateCatalog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// One entry for each Properties form the display dialog tells apart: plain Hot, Other with a _Hide
// suffix, plain Other, and empty. The CRLF line ends matter because an unchanged save is compared
// with this text byte for byte.
const QByteArray kCatalog =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<C>\r\n"
    "<Template Name=\"顺达\" Properties=\"Hot\" Import=\"a.png\"/>\r\n"
    "<Template Name=\"云捷\" Properties=\"Other_Hide\" Import=\"b.png\"/>\r\n"
    "<Template Name=\"海鸥\" Properties=\"Other\" Import=\"c.png\"/>\r\n"
    "<Template Name=\"空\" Properties=\"\" Import=\"d.png\"/>\r\n"
    "</C>\r\n";

// Looks a widget up by object name and records a failure naming it when it is absent. The caller
// still receives the null pointer, so the named failure is logged before any dereference.
template <class T> T* Child(QWidget& parent, const char* name)
{
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

struct BatchOffsetTest : ::testing::Test
{
    CoreFolder folder;
    // The table-driven test calls this again before each case, so every case starts from the same
    // three moves.
    void SetUp() override
    {
        CPromptService::clearRecords();
        folder.write(QStringLiteral("ExpressCompany.xml"), kCatalog);
        // Three moves: one with both coordinates set, one with X at zero, and one at the origin.
        // The expected results show that a zero coordinate is left as it is.
        folder.write(
            QStringLiteral("Coordinate/a.xml"),
            "<R><Move X=\"100\" Y=\"200\"/><Move X=\"0\" Y=\"50\"/><Move X=\"0\" Y=\"0\"/></R>");
    }
    // Opens the dialog for 顺达 and fills the two offset fields with x and y, then presses apply. It
    // reports through closed whether the dialog hid itself. Because 顺达 imports a.png, the returned
    // bytes are Coordinate/a.xml as it stands after the click.
    QByteArray Apply(const QString& x, const QString& y, bool& closed)
    {
        CCoordinateRecord dialog(folder.path(), QStringLiteral("顺达"));
        dialog.show();
        EXPECT_TRUE(Child<QLineEdit>(dialog, "12001")->isReadOnly());
        EXPECT_EQ(Child<QLineEdit>(dialog, "12001")->text(), u"顺达");
        Child<QLineEdit>(dialog, "12002")->setText(x);
        Child<QLineEdit>(dialog, "12003")->setText(y);
        Child<QPushButton>(dialog, "12004")->click();
        closed = !dialog.isVisible();
        return folder.read(QStringLiteral("Coordinate/a.xml"));
    }
};

TEST_F(BatchOffsetTest, ShiftsEveryPlacedCoordinateAndCloses)
{
    // First case: X 100+10=110 and Y 200−5=195; the second move keeps X at 0 while Y becomes
    // 50−5=45; the origin stays put. Second case: spaces around 0 are accepted, and a negative
    // result (100−150=−50) is written.
    struct Case
    {
        QString x, y;
        QByteArray moves;
    } cases[] = {
        {QStringLiteral("10"), QStringLiteral("-5"),
         "<Move X=\"110\" Y=\"195\"/><Move X=\"0\" Y=\"45\"/><Move X=\"0\" Y=\"0\"/>"},
        {QStringLiteral("-150"), QStringLiteral(" 0 "),
         "<Move X=\"-50\" Y=\"200\"/><Move X=\"0\" Y=\"50\"/><Move X=\"0\" Y=\"0\"/>"},
    };
    for (const Case& c : cases) {
        // Without this rerun, the second case would shift the output of the first.
        SetUp();
        bool closed = false;
        EXPECT_EQ(Apply(c.x, c.y, closed), "<R>" + c.moves + "</R>");
        EXPECT_TRUE(closed);
    }
}

TEST_F(BatchOffsetTest, AnEntryThatIsNoIntegerIsPointedOutAndNothingIsApplied)
{
    const QByteArray before = folder.read(QStringLiteral("Coordinate/a.xml"));
    // An empty entry, a decimal and letters are each refused. closed starts as true so that a
    // dialog that hides after bad input would be caught.
    for (const QString& bad : {QString(), QStringLiteral("1.5"), QStringLiteral("abc")}) {
        bool closed = true;
        EXPECT_EQ(Apply(QStringLiteral("10"), bad, closed), before);
        EXPECT_FALSE(closed);
        EXPECT_EQ(CPromptService::texts().value(0), u"请输入一个整数。");
        CPromptService::clearRecords();
    }
    // Pressing the button named 2 after typing an offset closes the dialog without applying it.
    CCoordinateRecord dialog(folder.path(), QStringLiteral("顺达"));
    dialog.show();
    Child<QLineEdit>(dialog, "12002")->setText(QStringLiteral("10"));
    Child<QPushButton>(dialog, "2")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(folder.read(QStringLiteral("Coordinate/a.xml")), before);
}

struct DisplayManagerTest : ::testing::Test
{
    CoreFolder folder;
    void SetUp() override { folder.write(QStringLiteral("ExpressCompany.xml"), kCatalog); }

    // Returns the four cell texts of a row, followed by the tick state of its first column, so one
    // comparison covers both text and checkbox.
    static QStringList Row(QTableWidget* list, int row)
    {
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells << list->item(row, column)->text();
        cells << (list->item(row, 0)->checkState() == Qt::Checked ? QStringLiteral("ticked")
                                                                  : QStringLiteral("clear"));
        return cells;
    }
};

TEST_F(DisplayManagerTest, ListsEveryEntryAndSavesTheTicksAsVisibility)
{
    CFileListView dialog(folder.path());
    auto* list = Child<QTableWidget>(dialog, "12013");
    ASSERT_EQ(list->rowCount(), 4);
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), u"模板名称");
    // Rows follow catalog order. Hot and Other show a ticked 是 row; a _Hide suffix or an empty
    // Properties gives an unticked 否 row.
    EXPECT_EQ(Row(list, 0), QStringList({"是", "顺达", "热门快递", "a.png", "ticked"}));
    EXPECT_EQ(Row(list, 1), QStringList({"否", "云捷", "隐藏", "b.png", "clear"}));
    EXPECT_EQ(Row(list, 2), QStringList({"是", "海鸥", "其他快递", "c.png", "ticked"}));
    EXPECT_EQ(Row(list, 3), QStringList({"否", "空", "隐藏", "d.png", "clear"}));

    // Saving without a change writes the same content.
    Child<QPushButton>(dialog, "12012")->click();
    EXPECT_EQ(folder.read(QStringLiteral("ExpressCompany.xml")), kCatalog);

    // Untick the visible Hot entry, and tick the hidden Other_Hide entry and the empty one.
    list->item(0, 0)->setCheckState(Qt::Unchecked);
    list->item(1, 0)->setCheckState(Qt::Checked);
    list->item(3, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(list->item(0, 0)->text(), u"是"); // the text follows only on save
    Child<QPushButton>(dialog, "12012")->click();
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("12012"))->isVisibleTo(&dialog));
    QStringList properties;
    for (const CatalogEntry& e : TemplateCatalog::ListAll(folder.path()))
        properties << e.properties;
    // Unticking appends _Hide to Hot. Ticking strips _Hide from Other_Hide and turns the empty
    // value into Other.
    EXPECT_EQ(properties, QStringList({"Hot_Hide", "Other", "Other", "Other"}));
    EXPECT_EQ(Row(list, 0), QStringList({"否", "顺达", "隐藏", "a.png", "clear"}));
    EXPECT_EQ(Row(list, 1), QStringList({"是", "云捷", "其他快递", "b.png", "ticked"}));

    // Boxes changed after the last save are dropped by cancel.
    const QByteArray saved = folder.read(QStringLiteral("ExpressCompany.xml"));
    // This change comes after the save; cancel must drop it and leave the saved file as it was.
    list->item(2, 0)->setCheckState(Qt::Unchecked);
    Child<QPushButton>(dialog, "2")->click();
    EXPECT_EQ(folder.read(QStringLiteral("ExpressCompany.xml")), saved);
}

TEST_F(DisplayManagerTest, AnUnreadableCatalogIsNeverWrittenOver)
{
    // The first input is cut off before its closing tag; the second is not XML at all. A save must
    // replace neither one.
    for (const QByteArray& broken : {QByteArray("<C><Template Name=\"x\" Properties=\"Hot\"/>"),
                                     QByteArray("\x00\x01garbage", 9)}) {
        folder.write(QStringLiteral("ExpressCompany.xml"), broken);
        CFileListView dialog(folder.path());
        // The row count is checked only for the binary input.
        if (broken.startsWith('\0')) {
            EXPECT_EQ(Child<QTableWidget>(dialog, "12013")->rowCount(), 0);
        }
        Child<QPushButton>(dialog, "12012")->click();
        EXPECT_EQ(folder.read(QStringLiteral("ExpressCompany.xml")), broken);
    }
}

} // namespace
