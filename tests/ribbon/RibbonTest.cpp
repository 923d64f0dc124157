/*
 * Builds the program's ribbon, or a whole main frame, and drives it with QTest to check what each
 * control shows and which commands it runs. The fixture creates a plain main window, lets
 * RibbonContent::Build fill the ribbon and install it as the menu widget, and records command runs
 * through handlers placed in the process-wide Commands() registry. Because that registry is shared
 * by every test, each test's handlers are cleared afterwards, either by TearDown or at the end of
 * the frame tests. Tests that send keys or clicks first show and activate the window. The stored
 * recent-file settings are cleared at the end of the test that fills them.
 */
#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/MainFrame.h"
#include "shell/RecentFiles.h"
#include "shell/ribbon/RibbonApplicationMenu.h"
#include "shell/ribbon/RibbonBar.h"
#include "shell/ribbon/RibbonCategory.h"
#include "shell/ribbon/RibbonColourButton.h"
#include "shell/ribbon/RibbonContent.h"
#include "shell/ribbon/RibbonEdit.h"
#include "shell/ribbon/RibbonKeyTips.h"
#include "shell/ribbon/RibbonPalette.h"
#include "shell/ribbon/RibbonPanel.h"
#include "support/TestFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The program's ribbon on a plain window, with a recorder for the commands it runs.
class RibbonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The ribbon gets the window as its Qt parent, so resetting the window also destroys the
        // ribbon; the raw pointer is never deleted on its own.
        window = std::make_unique<QMainWindow>();
        ribbon = new CRibbonBar(window.get());
        window->setMenuWidget(ribbon);
        // printer is an input: one test sets it and builds again. The three colour lists start
        // empty, and the palette test compares the palette's slices with them, so Build is
        // expected to fill them.
        RibbonContent::Build(ribbon, window.get(), printer, mainColours, tints, standard);
    }
    void TearDown() override
    {
        window.reset();
        // Handlers outlive the window in the shared registry; clearing them keeps one test's
        // recorders out of the next.
        Commands().clear();
    }

    // Records every run of the command with the text the ribbon shows at that moment.
    void Record(int id)
    {
        // The text is read when the command fires, not when the handler is set. So typing "1,200"
        // and pressing Enter records "1,200", and a spin step records the stepped value.
        Commands().setHandler(id, window.get(), [this, id] {
            QString text;
            ribbon->GetElementText(id, &text);
            runs.append(text);
        });
    }
    QString Text(int id) const
    {
        QString text;
        // A failed lookup marks the test failed but still returns the empty string, so the
        // caller's comparison reports as well.
        EXPECT_TRUE(ribbon->GetElementText(id, &text)) << id;
        return text;
    }
    // qobject_cast yields null both for an unknown id and for a control of the other kind; the
    // button test relies on this to tell a combo box from an edit.
    CRibbonEdit* Edit(int id) const { return qobject_cast<CRibbonEdit*>(ribbon->FindByID(id)); }
    QComboBox* Combo(int id) const { return qobject_cast<QComboBox*>(ribbon->FindByID(id)); }

    QString printer;
    std::unique_ptr<QMainWindow> window;
    CRibbonBar* ribbon = nullptr;
    QList<QColor> mainColours, tints, standard;
    QStringList runs;
};

QStringList Items(const QComboBox* combo)
{
    // Item texts in list order, for comparing a whole drop-down list at once.
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

TEST_F(RibbonTest, EditsStartAtZeroWithTheirSpinRanges)
{
    struct Case
    {
        int id;
        int min, max;
    };
    // Widths and heights are in 0.1 mm, as the paper-width tooltip says (2300 is 230 mm). The
    // print offsets may go either way, by up to 500.
    for (const Case& c : {Case{Cmd::PaperWidth, 0, 5000}, Case{Cmd::PaperHeight, 0, 5000},
                          Case{Cmd::OffsetX, -500, 500}, Case{Cmd::OffsetY, -500, 500}}) {
        SCOPED_TRACE(c.id);
        CRibbonEdit* edit = Edit(c.id);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(Text(c.id), "0");
        EXPECT_TRUE(edit->hasSpinButtons());
        EXPECT_EQ(edit->spinMin(), c.min);
        EXPECT_EQ(edit->spinMax(), c.max);
    }
    // The fill area is a plain text edit: it has no spin buttons and starts empty rather than at
    // "0".
    ASSERT_NE(Edit(Cmd::FillArea), nullptr);
    EXPECT_FALSE(Edit(Cmd::FillArea)->hasSpinButtons());
    EXPECT_EQ(Text(Cmd::FillArea), "");
}

TEST_F(RibbonTest, FontBoxesStartAtSongAndEleven)
{
    EXPECT_EQ(Text(Cmd::FontName), QStringLiteral("宋体"));
    EXPECT_GT(Combo(Cmd::FontName)->count(), 1);
    EXPECT_EQ(Text(Cmd::FontSize), "11");
    // Sixteen sizes in all; a typed size such as 13 is not among them, which the selection test
    // relies on.
    EXPECT_EQ(Items(Combo(Cmd::FontSize)),
              QStringList({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26",
                           "28", "36", "48", "72"}));
    QColor colour;
    ASSERT_TRUE(ribbon->GetElementColour(Cmd::FontColour, &colour));
    EXPECT_EQ(colour, QColor(0, 102, 255));
    // Only edits and combo boxes have a text.
    QString text;
    // A button has no text, and neither does an id that no control carries.
    EXPECT_FALSE(ribbon->GetElementText(Cmd::FontBold, &text));
    EXPECT_FALSE(ribbon->GetElementText(12345, &text));
}

TEST_F(RibbonTest, PrinterListStartsWithAnEmptyEntry)
{
    QComboBox* printers = Combo(Cmd::PrinterList);
    ASSERT_NE(printers, nullptr);
    ASSERT_GE(printers->count(), 1);
    // The empty first entry stays in place even when a printer is configured, as the next test
    // shows.
    EXPECT_EQ(printers->itemText(0), "");
    EXPECT_EQ(printers->currentIndex(), 0);
    EXPECT_TRUE(printers->isEditable());
}

TEST_F(RibbonTest, ConfiguredPrinterThatIsNotInstalledIsStillShown)
{
    // Destroys the window and ribbon built by the fixture, then builds again with a printer name
    // that no installed printer has.
    window.reset();
    printer = QStringLiteral("不存在的打印机");
    SetUp();
    // The configured name becomes the box's text even though it is not one of the listed printers.
    EXPECT_EQ(Text(Cmd::PrinterList), printer);
    EXPECT_EQ(Combo(Cmd::PrinterList)->itemText(0), "");
}

TEST_F(RibbonTest, BatchPrintTabIsHiddenUntilShown)
{
    const int filterIds[] = {Cmd::BatchStartDate, Cmd::BatchEndDate, Cmd::BatchTemplate,
                             Cmd::BatchType};
    // Context category 1 holds the batch-print filter. While it is hidden its controls do not
    // exist at all, so lookups return null and setting their text fails.
    EXPECT_FALSE(ribbon->IsContextCategoryVisible(1));
    for (int id : filterIds) {
        EXPECT_EQ(ribbon->FindByID(id), nullptr) << id;
        EXPECT_FALSE(ribbon->SetElementText(id, "x")) << id;
    }
    // Only the two ordinary tabs that take part in this count are visible while the context tab is
    // hidden.
    EXPECT_EQ(ribbon->VisibleCategories().size(), 2);

    ribbon->ShowContextCategory(1, true);
    ASSERT_NE(ribbon->ActiveCategory(), nullptr);
    EXPECT_EQ(ribbon->ActiveCategory()->contextId(), 1);
    // Both dates start at today's date, in the yyyy-MM-dd form that the boxes show.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(Text(Cmd::BatchStartDate), today);
    EXPECT_EQ(Text(Cmd::BatchEndDate), today);
    EXPECT_EQ(Text(Cmd::BatchTemplate), "");
    EXPECT_EQ(Items(Combo(Cmd::BatchType)),
              QStringList({QStringLiteral("未打印单据"), QStringLiteral("已打印单据"),
                           QStringLiteral("全部单据")}));
    EXPECT_EQ(Text(Cmd::BatchType), QStringLiteral("未打印单据"));

    ribbon->ShowContextCategory(1, false);
    EXPECT_EQ(ribbon->FindByID(Cmd::BatchType), nullptr);
    // Hiding the tab destroys its controls again and makes the first ordinary tab the active one.
    EXPECT_EQ(ribbon->ActiveCategory(), ribbon->Categories().first());
}

TEST_F(RibbonTest, EditRunsItsCommandOnEnterFocusOutAndSpin)
{
    Record(Cmd::PaperWidth);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* line = Edit(Cmd::PaperWidth)->lineEdit();
    line->setFocus();
    line->selectAll();
    // The typed text replaces the selected "0". The comma is kept as typed.
    QTest::keyClicks(line, "1,200");
    EXPECT_TRUE(runs.isEmpty()) << "typing alone runs nothing";
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(runs, QStringList({"1,200"}));

    // Spin steps start from the number in the box and stop at the range's ends.
    QTest::keyClick(line, Qt::Key_Up);
    // Stepping takes "1,200" as the number 1200, so one step up gives 1201 and the grouping comma
    // is dropped.
    EXPECT_EQ(runs.last(), "1201");
    ribbon->SetElementText(Cmd::PaperWidth, "5000");
    Edit(Cmd::PaperWidth)->StepBy(1);
    // The range is 0..5000, so stepping up from 5000 stays at 5000 and still runs the command.
    EXPECT_EQ(runs.last(), "5000");
    ribbon->SetElementText(Cmd::PaperWidth, "abc");
    Edit(Cmd::PaperWidth)->StepBy(-1);
    // A box holding no number steps down to "0", the bottom of the range.
    EXPECT_EQ(runs.last(), "0");

    // Leaving the box runs the command only after an edit; setting the text never does.
    const qsizetype before = runs.size();
    ribbon->SetElementText(Cmd::PaperWidth, "300");
    Edit(Cmd::FillArea)->lineEdit()->setFocus();
    EXPECT_EQ(runs.size(), before);
    line->setFocus();
    // The key lands after the "300" set above, so the box then holds "3005".
    QTest::keyClick(line, Qt::Key_5);
    Edit(Cmd::FillArea)->lineEdit()->setFocus();
    // Lets the focus change reach the box before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.mid(before), QStringList({"3005"}));
}

TEST_F(RibbonTest, ButtonClickedWhileABoxIsBeingTypedInTakesTheTypedTextFirst)
{
    // Ribbon buttons take no focus, so the box keeps it while a button is clicked: an edit
    // box (its line edit has the focus) and an editable combo box (the box has it).
    const struct
    {
        int box;
        int button;
    } cases[] = {{Cmd::PaperWidth, Cmd::SavePaperSize}, {Cmd::FontSize, Cmd::FontSave}};
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const auto& c : cases) {
        runs.clear();
        Record(c.box);
        Commands().setHandler(c.button, window.get(), [this] { runs.append("button"); });
        QWidget* box = ribbon->FindByID(c.box);
        // An editable combo box and an edit box keep their line edits in different places, so the
        // cast that succeeds decides which one is used.
        QLineEdit* line = Combo(c.box) ? Combo(c.box)->lineEdit() : Edit(c.box)->lineEdit();
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, "21");
        auto* button = qobject_cast<QToolButton*>(ribbon->FindByID(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        // The click must first run the box's command with the typed "21", and only then run the
        // button's command.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(box->isAncestorOf(QApplication::focusWidget()) ||
                    box == QApplication::focusWidget());
        // A second click with nothing typed since runs the button alone.
        QTest::mouseClick(button, Qt::LeftButton);
        // Exactly one box run: the text has not changed since the first click, so the second click
        // adds only "button".
        EXPECT_EQ(runs, QStringList({"21", "button", "button"})) << c.box;
    }
}

TEST_F(RibbonTest, ComboBoxRunsItsCommandOncePerChoice)
{
    Record(Cmd::FontSize);
    window->show();
    QComboBox* sizes = Combo(Cmd::FontSize);
    // Index 6 of the size list is "16". Emitting activated stands for the user picking that entry.
    sizes->setCurrentIndex(6); // a choice from the list
    emit sizes->activated(6);
    QLineEdit* line = sizes->lineEdit();
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, "13");
    QTest::keyClick(line, Qt::Key_Return);
    line->selectAll();
    QTest::keyClicks(line, "16");
    QTest::keyClick(line, Qt::Key_Return);
    // One run per choice: "16" from the list, then "13" and "16" each typed and confirmed with
    // Enter.
    EXPECT_EQ(runs, QStringList({"16", "13", "16"}));
}

TEST_F(RibbonTest, SelectingAnItemKeepsTheSelectionWhenThereIsNone)
{
    // Selection only picks an existing item: "13" is not in the list, so it returns false and "16"
    // stays shown.
    EXPECT_TRUE(ribbon->SelectElementItem(Cmd::FontSize, "16"));
    EXPECT_EQ(Text(Cmd::FontSize), "16");
    EXPECT_FALSE(ribbon->SelectElementItem(Cmd::FontSize, "13"));
    EXPECT_EQ(Text(Cmd::FontSize), "16");
    // An edit has no items to select.
    EXPECT_FALSE(ribbon->SelectElementItem(Cmd::PaperWidth, "1"));
}

TEST_F(RibbonTest, ColourButtonRunsItsCommandWithTheChosenColour)
{
    QList<QColor> seen;
    Commands().setHandler(Cmd::FontColour, window.get(), [&] {
        QColor c;
        ribbon->GetElementColour(Cmd::FontColour, &c);
        seen.append(c);
    });
    auto* button = qobject_cast<CRibbonColourButton*>(ribbon->FindByID(Cmd::FontColour));
    ASSERT_NE(button, nullptr);
    CRibbonColourPalette* palette = button->colourPalette();
    // Automatic, then the theme colours, the tints and shades and the standard colours.
    ASSERT_EQ(palette->Colours().size(), 70);
    EXPECT_EQ(palette->Colours().mid(0, 10), mainColours);
    EXPECT_EQ(palette->Colours().mid(10, 50), tints);
    EXPECT_EQ(palette->Colours().mid(60, 10), standard);

    // A colour picked from the palette runs the command with that colour as the button's current
    // one.
    emit palette->colourChosen(QColor(255, 20, 24));
    // The palette is not shown, so it is given its preferred size for the click below to hit a
    // laid-out entry.
    palette->resize(palette->sizeHint());
    // The automatic entry sits on top and means black.
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(seen, QList<QColor>({QColor(255, 20, 24), QColor(Qt::black)}));
}

TEST(RibbonPalette, ExampleColoursAndNames)
{
    // Tints are indexed as 10 * row + column: the column is the theme colour, and row 0 to 4 is
    // the variant. For example, tints[10 * 4 + 9] is the last variant under theme colour 9.
    const QList<CRibbonNamedColour> theme = RibbonPalette::ThemeColours();
    const QList<CRibbonNamedColour> tints = RibbonPalette::TintsAndShades();
    const QList<CRibbonNamedColour> standard = RibbonPalette::StandardColours();
    ASSERT_EQ(theme.size(), 10);
    ASSERT_EQ(tints.size(), 50);
    ASSERT_EQ(standard.size(), 10);
    struct Case
    {
        CRibbonNamedColour actual;
        QColor colour;
        const char* name;
    };
    const Case cases[] = {
        {tints[10 * 0 + 4], QColor(217, 228, 240), "蓝色, 强调文字颜色 1, 淡色 80%"},
        {tints[10 * 4 + 9], QColor(126, 77, 42), "橙色, 强调文字颜色 6, 深色 50%"},
        {tints[10 * 1 + 2], QColor(179, 177, 169), "茶色, 背景 2, Darker 25%"},
        {tints[10 * 0 + 1], QColor(128, 128, 128), "黑色, 文字 1, 淡色 50%"},
        {tints[10 * 0 + 0], QColor(242, 242, 242), "白色, 背景 1, 深色 5%"},
        {theme[3], QColor(31, 73, 125), "深蓝, 文字 2"},
        {standard[9], QColor(114, 50, 157), "紫色"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual.colour, c.colour) << c.name;
        EXPECT_EQ(c.actual.name, QString::fromUtf8(c.name));
    }
    // Every theme colour heads a column of five variants that go lighter or darker.
    for (int column = 0; column < 10; ++column)
        EXPECT_NE(tints[column].colour, theme[column].colour) << column;
}

TEST_F(RibbonTest, ColourNamesAreTheBoxTooltips)
{
    // Names are looked up by RGB value, so a value equal to the tint at tints[4] gets that entry's
    // full name.
    EXPECT_EQ(CRibbonColourButton::ColorName(QColor(0, 175, 84)), QStringLiteral("绿色"));
    EXPECT_EQ(CRibbonColourButton::ColorName(QColor(217, 228, 240)),
              QStringLiteral("蓝色, 强调文字颜色 1, 淡色 80%"));
}

TEST_F(RibbonTest, ApplicationMenuShowsTheRecentFilesWhenOpened)
{
    // Added oldest first. The menu lists the newest first, so "1" means the second file added
    // here.
    RecentFiles::Add("/data/UsersData/20240101080000.wbx");
    RecentFiles::Add("/data/UsersData/20240102090000.wbx");
    QString activated;
    QObject::connect(ribbon, &CRibbonBar::recentFileActivated,
                     [&](const QString& path) { activated = path; });
    window->show();
    ribbon->ShowApplicationMenu();
    CRibbonApplicationMenu* menu = ribbon->ApplicationMenu();
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->recentFiles().size(), 2);
    EXPECT_EQ(menu->recentFiles().first(), "/data/UsersData/20240102090000.wbx");
    // "1" picks the newest entry from the keyboard.
    QTest::keyClick(menu, Qt::Key_1);
    EXPECT_EQ(activated, "/data/UsersData/20240102090000.wbx");
    // Choosing an entry also closes the menu.
    EXPECT_FALSE(menu->isVisible());
    // The recent-file list persists in QSettings, so it is wiped here to keep later tests from
    // seeing these paths.
    QSettings(QStringLiteral("Quillmere"), QStringLiteral("Dolvane")).clear();
}

TEST_F(RibbonTest, CheckBoxesAndButtonsFollowTheCommandStates)
{
    bool visible = true;
    int toggles = 0;
    Commands().setHandler(Cmd::ShowFileView, window.get(), [&] { ++toggles; });
    Commands().setUpdateHandler(Cmd::ShowFileView, window.get(),
                                [&](CCmdUI& ui) { ui.checked = visible; });
    Commands().refreshStates();
    auto* box = qobject_cast<QCheckBox*>(ribbon->FindByID(Cmd::ShowFileView));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    visible = false;
    Commands().refreshStates();
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_EQ(toggles, 1);
    // The click runs the handler once, but the box stays as the update handler last reported it
    // (unchecked).
    EXPECT_FALSE(box->isChecked()) << "the state is the owner's, not the click's";

    // A command nobody handles is shown disabled.
    auto* history = qobject_cast<QToolButton*>(ribbon->FindByID(Cmd::History));
    ASSERT_NE(history, nullptr);
    EXPECT_FALSE(history->isEnabled());
    Commands().setHandler(Cmd::History, window.get(), [] {});
    // Enabled as soon as a handler exists, without another refreshStates.
    EXPECT_TRUE(history->isEnabled());
}

TEST_F(RibbonTest, TooltipShowsTitleAndDescription)
{
    window->show();
    QWidget* edit = Edit(Cmd::PaperWidth)->lineEdit();
    // Sending the tooltip event directly avoids waiting for the hover delay. The text is the
    // command's bold title, then a line break, then its description.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(edit, &help);
    EXPECT_EQ(QToolTip::text(),
              QStringLiteral(
                  "<b>纸张宽度</b><br>纸张宽度(单位 0.1 毫米,2300 即 230 毫米),打印时启动该设置."));
    // The tooltip is global, so it is hidden to keep it from leaking into later tests.
    QToolTip::hideText();
}

TEST_F(RibbonTest, EditKeysAreLeftToTextFields)
{
    // Without shortcuts, these keys stay with whichever text field has focus.
    for (int id : {Cmd::EditCopy, Cmd::EditCut, Cmd::EditPaste, Cmd::EditUndo})
        EXPECT_TRUE(Commands().action(id)->shortcut().isEmpty()) << id;
    EXPECT_EQ(Commands().action(Cmd::ShowData)->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST(RibbonFrame, BuildingReadsTheLastSetupIntoTheFrameAndThePrinterList)
{
    struct Case
    {
        const char* name;
        QByteArray config;
        int mode, suffix;
        QString printer;
    };
    // When the config has several Setup elements, the last one counts. A file with no Setup, or
    // one that cannot be parsed, leaves the mode and suffix at 0 and the printer empty.
    const Case cases[] = {
        {"last of two",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config>\r\n"
         "<Setup PatternMenu=\"1\" Suffix=\"0\" Printers=\"A\"/>\r\n"
         "<Setup PatternMenu=\"2\" Suffix=\"1\" "
         "Printers=\"\xE6\x9F\x90\xE6\x89\x93\xE5\x8D\xB0\xE6\x9C\xBA\"/>\r\n"
         "</Config>\r\n",
         2, 1, QStringLiteral("某打印机")},
        {"no Setup",
         "<?xml version=\"1.0\"?>\r\n<Config>\r\n<Version Ver=\"1.3\"/>\r\n</Config>\r\n", 0, 0,
         QString()},
        {"unreadable", "<Config><Setup PatternMenu=\"3\"", 0, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::SampleFolder folder;
        testing_support::WriteAll(folder.file("WbxConfig.xml"), c.config);
        // Each case builds a fresh frame over its own sample folder that holds only this config.
        CMainFrame frame(folder.path());
        EXPECT_EQ(frame.m_nPatternMenu, c.mode);
        EXPECT_EQ(frame.m_nSuffix, c.suffix);
        EXPECT_EQ(frame.m_strPrinter, c.printer);
        QString shown;
        // The frame passes the configured printer on to the ribbon's printer box.
        ASSERT_TRUE(frame.GetRibbonText(Cmd::PrinterList, &shown));
        EXPECT_EQ(shown, c.printer);
        EXPECT_EQ(frame.m_lstAdditionalColors.size(), 50);
        // The frame reaches the batch-print filter only while its tab is shown.
        EXPECT_FALSE(frame.GetRibbonText(Cmd::BatchType, &shown));
        frame.ShowContextCategory(1, true);
        EXPECT_TRUE(frame.GetRibbonText(Cmd::BatchType, &shown));
    }
    // The frames register handlers in the shared registry, so it is cleared once the loop has
    // finished.
    Commands().clear();
}

// A text box that claims every key for itself, as line edits do with Ctrl+E ("end of line")
// under the X11 key bindings.
class GreedyLineEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* e) override
    {
        // Claiming every ShortcutOverride would normally keep the window's shortcuts from seeing
        // the key.
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        return QLineEdit::event(e);
    }
};

TEST(RibbonFrame, CommandKeysWinOverTheKeysOfTheFocusedTextBox)
{
    testing_support::SampleFolder folder;
    CMainFrame frame(folder.path());
    auto* edit = new GreedyLineEdit(frame.ribbon());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    int runs = 0;
    Commands().setHandler(Cmd::AnalyseFillArea, &frame, [&] { ++runs; });
    edit->setFocus();
    edit->setText(QStringLiteral("abc"));
    edit->setCursorPosition(0);
    // Ctrl+E belongs to the fill-area analysis command, and that command runs even though the
    // focused box claimed the key.
    QTest::keyClick(edit, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    // Keys that are no command's stay with the text box.
    QTest::keyClick(edit, Qt::Key_End);
    // End is no command's key, so it moves the cursor to the end of "abc", position 3.
    EXPECT_EQ(edit->cursorPosition(), 3);

    // A shortcut pressed while a ribbon box holds typed text runs after the box's command.
    QStringList order;
    Commands().setHandler(Cmd::PaperWidth, &frame, [&] {
        QString width;
        frame.GetRibbonText(Cmd::PaperWidth, &width);
        order << QStringLiteral("width ") + width;
    });
    Commands().setHandler(Cmd::ShowData, &frame, [&] { order << QStringLiteral("show"); });
    auto* width = qobject_cast<CRibbonEdit*>(frame.ribbon()->FindByID(Cmd::PaperWidth));
    ASSERT_NE(width, nullptr);
    width->lineEdit()->setFocus();
    width->lineEdit()->selectAll();
    QTest::keyClicks(width->lineEdit(), QStringLiteral("2100"));
    // F5 belongs to ShowData. The width box's pending "2100" is run first, so the width handler
    // already reads the typed value.
    QTest::keyClick(width->lineEdit(), Qt::Key_F5);
    EXPECT_EQ(order, QStringList({QStringLiteral("width 2100"), QStringLiteral("show")}));
    Commands().clear();
}

} // namespace

// The letter of the colour button is drawn in the look's text colour: switching from the dark
// look to a light one must not leave a white letter on a light ribbon.
TEST(RibbonColourButton, LetterFollowsALookChange)
{
    CRibbonColourButton button(Cmd::FontColour);
    // The letter is taken as the most opaque pixel in the top 11 of every 16 rows of the icon. Its
    // lightness is then compared with the text colour's, allowing 40 either way.
    auto letterLightness = [&button] {
        const QImage image = button.icon().pixmap(QSize(16, 16)).toImage();
        QColor strongest(Qt::transparent);
        for (int y = 0; y < image.height() * 11 / 16; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > strongest.alpha())
                    strongest = image.pixelColor(x, y);
        return strongest.lightness();
    };
    // Light text first (the dark look), then dark text. The second check fails if the letter from
    // the first look remains.
    for (const QColor text : {QColor(240, 240, 240), QColor(20, 20, 20)}) {
        QPalette look = button.palette();
        look.setColor(QPalette::ButtonText, text);
        button.setPalette(look);
        EXPECT_NEAR(letterLightness(), text.lightness(), 40) << text.name().toStdString();
    }
}

namespace {

// Alt shows the letters of the tab row; a tab's letter opens it and shows its controls'
// letters; a control's letter clicks it and ends the tips.
TEST_F(RibbonTest, KeyTipsShowWithAltAndActOnTheirLetters)
{
    int statusBarRuns = 0;
    // ViewStatusBar is what the S tip on the options tab runs; its run count shows the tip acted.
    Commands().setHandler(Cmd::ViewStatusBar, window.get(), [&] { ++statusBarRuns; });
    // Disabled elements show no tip: these get a handler.
    for (int id : {Cmd::AppAbout, Cmd::ShowFileView, Cmd::ShowClassView, Cmd::ShowPropertiesWnd,
                   Cmd::ShowOutputWnd, Cmd::UpdateBar, Cmd::FileNew, Cmd::FileOpen, Cmd::FileSave,
                   Cmd::FilePrint, Cmd::FilePrintDirect, Cmd::FilePrintPreview, Cmd::FileClose})
        Commands().setHandler(id, window.get(), [] {});
    window->resize(1100, 600);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    CRibbonKeyTips* tips = ribbon->keyTips();

    QTest::keyPress(ribbon, Qt::Key_Alt);
    // One tip per tab plus F for the application menu, in the order the tab row shows them.
    EXPECT_EQ(tips->Shown(), QStringList({"F", "H", "O", "A"}));
    QTest::keyRelease(ribbon, Qt::Key_Alt); // tapped: the tips stay for a letter
    ASSERT_TRUE(tips->IsShown());

    QTest::keyClick(ribbon, Qt::Key_O);
    EXPECT_EQ(ribbon->ActiveCategory()->name(), QStringLiteral("选项(&O)"));
    // Opening a tab by its letter replaces the tab tips with that tab's control tips.
    EXPECT_EQ(tips->Shown(), QStringList({"S", "F", "C", "P", "T", "R"}));
    QTest::keyClick(ribbon, Qt::Key_S);
    EXPECT_EQ(statusBarRuns, 1);
    // Acting on a control's letter ends the key-tip mode.
    EXPECT_FALSE(tips->IsShown());

    // Alt held with a letter, and Esc back up.
    QTest::keyClick(ribbon, Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(ribbon->ActiveCategory()->name(), QStringLiteral("主页(&H)"));
    EXPECT_TRUE(tips->IsShown());
    QTest::keyClick(ribbon, Qt::Key_Escape);
    // The first Esc goes back from control tips to tab tips; the second hides the tips.
    EXPECT_EQ(tips->Shown(), QStringList({"F", "H", "O", "A"}));
    QTest::keyClick(ribbon, Qt::Key_Escape);
    EXPECT_FALSE(tips->IsShown());

    // F opens the application menu with its keys: P prints, W shows the print entries.
    QTest::keyPress(ribbon, Qt::Key_Alt);
    QTest::keyRelease(ribbon, Qt::Key_Alt);
    QTest::keyClick(ribbon, Qt::Key_F);
    CRibbonApplicationMenu* menu = ribbon->ApplicationMenu();
    ASSERT_TRUE(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_W);
    // W keeps the menu open and reveals the print entries, which the loop finds by the print
    // command's text.
    EXPECT_TRUE(menu->isVisible());
    bool printShown = false;
    for (QWidget* w : menu->findChildren<QWidget*>())
        printShown |= w->isVisible() && w->property("text").toString() ==
                                            Commands().action(Cmd::FilePrintDirect)->text();
    EXPECT_TRUE(printShown);
    // Screenshots are saved only when DOLVANE_SCREENSHOTS names a folder.
    if (!qEnvironmentVariableIsEmpty("DOLVANE_SCREENSHOTS"))
        menu->grab().save(qEnvironmentVariable("DOLVANE_SCREENSHOTS") + "/menu-key-tips.png");
    menu->hide();
    if (!qEnvironmentVariableIsEmpty("DOLVANE_SCREENSHOTS")) {
        QTest::keyPress(ribbon, Qt::Key_Alt);
        QTest::keyRelease(ribbon, Qt::Key_Alt);
        QTest::keyClick(ribbon, Qt::Key_O);
        window->grab().save(qEnvironmentVariable("DOLVANE_SCREENSHOTS") + "/key-tips.png");
    }
}

} // namespace

namespace {

// A window too narrow for every panel folds panels from the right into one button each,
// whose drop-down holds the panel's controls; widening the window unfolds them.
TEST_F(RibbonTest, NarrowWindowFoldsPanelsFromTheRight)
{
    window->resize(1400, 400);
    window->show();
    CRibbonCategory* home = ribbon->ActiveCategory();
    const QList<CRibbonPanel*> panels = home->panels();
    // The home tab has four panels, and all are unfolded at 1400 pixels.
    ASSERT_EQ(panels.size(), 4);
    for (const CRibbonPanel* panel : panels)
        EXPECT_FALSE(panel->IsCollapsed()) << panel->caption().toStdString();

    window->resize(420, 400);
    QCoreApplication::processEvents();
    // Allows a little slack over the requested 420 pixels; a ribbon that held its full width would
    // exceed it.
    EXPECT_LE(window->width(), 480); // the ribbon does not hold the window wide
    EXPECT_FALSE(panels.first()->IsCollapsed());
    EXPECT_TRUE(panels.last()->IsCollapsed());
    // For each neighbouring pair, a folded left panel requires the right one to be folded too, so
    // folding proceeds from the right.
    for (qsizetype i = 1; i < panels.size(); ++i) // folded from the right
        EXPECT_TRUE(!panels[i - 1]->IsCollapsed() || panels[i]->IsCollapsed());
    if (!qEnvironmentVariableIsEmpty("DOLVANE_SCREENSHOTS"))
        window->grab().save(qEnvironmentVariable("DOLVANE_SCREENSHOTS") + "/narrow.png");

    // The folded paper panel's drop-down holds its edits, which still work by identifier.
    CRibbonPanel* paper = panels.last();
    paper->collapsedButton()->click();
    auto* width = qobject_cast<CRibbonEdit*>(ribbon->FindByID(Cmd::PaperWidth));
    ASSERT_NE(width, nullptr);
    EXPECT_TRUE(width->isVisible());
    // While the drop-down is open, the edit lives in another top-level window, yet FindByID and
    // SetElementText still reach it.
    EXPECT_NE(width->window(), window.get());
    EXPECT_TRUE(ribbon->SetElementText(Cmd::PaperWidth, "2300"));
    if (!qEnvironmentVariableIsEmpty("DOLVANE_SCREENSHOTS"))
        width->window()->grab().save(qEnvironmentVariable("DOLVANE_SCREENSHOTS") +
                                     "/narrow-dropdown.png");
    width->window()->close();
    // Closing the drop-down puts the edit back into the main window, and the text set inside the
    // drop-down is kept.
    EXPECT_EQ(width->window(), window.get());
    EXPECT_EQ(Text(Cmd::PaperWidth), "2300");

    window->resize(1400, 400);
    QCoreApplication::processEvents();
    for (const CRibbonPanel* panel : panels)
        EXPECT_FALSE(panel->IsCollapsed()) << panel->caption().toStdString();
    // After widening the window, every panel unfolds and the edit is shown in place again.
    EXPECT_TRUE(width->isVisible());
}

} // namespace
