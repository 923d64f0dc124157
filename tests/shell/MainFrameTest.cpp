/*
 * Tests the main frame through the ShellTest fixture. They cover how the pattern, suffix and
 * printer commands change the frame and write every Setup element of WbxConfig.xml, and how a
 * missing or damaged file is left alone. They also cover looks and their palettes, bar and pane
 * switches, dock layout and window geometry across a reopen, the status bar panes, and the command
 * registry's actions. OpenFrame gives a frame on the fixture folder and Reopen gives a fresh one,
 * so the second frame reads back whatever the first one stored in the file or in Store().
 */
#include "ShellFixture.h"
#include "panes/OutputWnd.h"
#include "shell/CaptionBar.h"
#include "shell/CommandIds.h"
#include "shell/Looks.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QTreeView>
#include <functional>

using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

// There are two Setup elements, so a value written to every setup shows up as a count of two. The
// second element lacks Suffix and Printers, so writing must add those attributes.
const QByteArray kTwoSetups = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config>\r\n"
                              "<Version Ver=\"1.3\"/>\r\n"
                              "<Setup PatternMenu=\"0\" Suffix=\"0\" Printers=\"\"/>\r\n"
                              "<Setup PatternMenu=\"0\"/>\r\n</Config>\r\n";

QString LastMessage(CMainFrame* f)
{
    QListWidget* list = f->outputWnd()->messageList();
    // Empty when the pane has no messages yet.
    return list->count() ? list->item(list->count() - 1)->text() : QString();
}

} // namespace

TEST_F(ShellTest, ModeCommandsSetTheModeAndWriteEverySetup)
{
    WriteAll(folder.file("WbxConfig.xml"), kTwoSetups);
    CMainFrame* f = OpenFrame();
    const int ids[] = {Cmd::PatternPaipai, Cmd::PatternYoua, Cmd::PatternYiqu, Cmd::PatternSmart,
                       Cmd::PatternTaobao};
    // Modes pair with ids by index; the last command brings the mode back to 0.
    const int modes[] = {1, 2, 3, 4, 0};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(ids[i]);
        ASSERT_TRUE(Commands().execute(ids[i]));
        EXPECT_EQ(f->m_nPatternMenu, modes[i]);
        // Exactly one pattern command is checked at a time.
        for (int other : ids)
            EXPECT_EQ(Commands().isChecked(other), other == ids[i]);
        const QByteArray file = ReadAll(folder.file("WbxConfig.xml"));
        // Both Setup elements must carry the new mode.
        EXPECT_EQ(file.count("PatternMenu=\"" + QByteArray::number(modes[i]) + "\""), 2)
            << file.data();
    }
}

// The mode is read back from the file by the next start.
TEST_F(ShellTest, ModeAndSwitchSurviveARestart)
{
    WriteAll(folder.file("WbxConfig.xml"), kTwoSetups);
    OpenFrame();
    ASSERT_TRUE(Commands().execute(Cmd::PatternPaipai));
    ASSERT_TRUE(Commands().execute(Cmd::FullNameSwitch));
    // The new frame must read mode 1 and suffix 1 back from the file and check the matching
    // commands.
    CMainFrame* f = Reopen();
    EXPECT_EQ(f->m_nPatternMenu, 1);
    EXPECT_EQ(f->m_nSuffix, 1);
    EXPECT_TRUE(Commands().isChecked(Cmd::PatternPaipai));
    EXPECT_TRUE(Commands().isChecked(Cmd::FullNameSwitch));
}

TEST_F(ShellTest, PrinterChoiceIsKeptAndWritten)
{
    WriteAll(folder.file("WbxConfig.xml"), kTwoSetups);
    CMainFrame* f = OpenFrame();
    // The empty printer is written too, as an empty Printers value in both setups.
    for (const QString& printer : {QStringLiteral("PDF 打印机"), QString()}) {
        SCOPED_TRACE(printer.toStdString());
        // The printer text is set in the ribbon first, because the command takes its value from
        // there.
        ASSERT_TRUE(f->SetRibbonText(Cmd::PrinterList, printer));
        ASSERT_TRUE(Commands().execute(Cmd::PrinterList));
        EXPECT_EQ(f->m_strPrinter, printer);
        const QByteArray file = ReadAll(folder.file("WbxConfig.xml"));
        EXPECT_EQ(file.count("Printers=\"" + printer.toUtf8() + "\""), 2) << file.data();
    }
}

TEST_F(ShellTest, FullNameSwitchTwiceLeavesSuffixAsItWas)
{
    WriteAll(folder.file("WbxConfig.xml"), kTwoSetups);
    CMainFrame* f = OpenFrame();
    ASSERT_TRUE(Commands().execute(Cmd::FullNameSwitch));
    EXPECT_EQ(f->m_nSuffix, 1);
    EXPECT_TRUE(Commands().isChecked(Cmd::FullNameSwitch));
    EXPECT_EQ(ReadAll(folder.file("WbxConfig.xml")).count("Suffix=\"1\""), 2);
    // A second run flips the suffix back to 0 and writes that to both setups.
    ASSERT_TRUE(Commands().execute(Cmd::FullNameSwitch));
    EXPECT_EQ(f->m_nSuffix, 0);
    EXPECT_FALSE(Commands().isChecked(Cmd::FullNameSwitch));
    EXPECT_EQ(ReadAll(folder.file("WbxConfig.xml")).count("Suffix=\"0\""), 2);
}

// A configuration that cannot be read is never written over (nor created); the new value
// holds for this run and the operator is told.
TEST_F(ShellTest, UnreadableConfigurationIsNotWritten)
{
    const struct
    {
        const char* name;
        bool exists;
        QByteArray bytes;
    } cases[] = {
        {"missing", false, {}},
        {"truncated", true, "<?xml version=\"1.0\"?>\r\n<Config>\r\n<Setup PatternMenu=\"0\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the file. At the end the frame is dropped and the registry
        // cleared, so the next case opens a fresh frame.
        QFile::remove(folder.file("WbxConfig.xml"));
        if (c.exists)
            WriteAll(folder.file("WbxConfig.xml"), c.bytes);
        CMainFrame* f = OpenFrame();
        ASSERT_TRUE(Commands().execute(Cmd::PatternYiqu));
        ASSERT_TRUE(Commands().execute(Cmd::FullNameSwitch));
        EXPECT_EQ(f->m_nPatternMenu, 3);
        EXPECT_EQ(f->m_nSuffix, 1);
        // The file is neither created nor changed. The missing case stays absent, and the
        // truncated bytes stay exactly as written.
        EXPECT_EQ(QFile::exists(folder.file("WbxConfig.xml")), c.exists);
        EXPECT_EQ(ReadAll(folder.file("WbxConfig.xml")), c.bytes);
        // The operator is told through an output message that names the file.
        EXPECT_TRUE(LastMessage(f).contains(QStringLiteral("WbxConfig.xml")));
        frame.reset();
        Commands().clear();
    }
}

TEST_F(ShellTest, LookIsAppliedStoredAndRestored)
{
    CMainFrame* f = OpenFrame();
    // With an empty store the frame starts in the default look, whose checked command is
    // LookOffice2007Blue.
    EXPECT_EQ(f->m_nLookCommand, Looks::kDefault);
    EXPECT_TRUE(Commands().isChecked(Cmd::LookOffice2007Blue));

    ASSERT_TRUE(Commands().execute(Cmd::LookOffice2007Black));
    EXPECT_TRUE(Commands().isChecked(Cmd::LookOffice2007Black));
    EXPECT_FALSE(Commands().isChecked(Cmd::LookOffice2007Blue));
    // The look is stored under ApplicationLook as its command id.
    EXPECT_EQ(Store().value("ApplicationLook").toInt(), Cmd::LookOffice2007Black);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              Looks::Palette(Cmd::LookOffice2007Black).color(QPalette::Window));

    // A stored look that the ribbon does not offer is still the one the program starts in.
    Store().setValue("ApplicationLook", Cmd::LookWinXP);
    f = Reopen();
    EXPECT_EQ(f->m_nLookCommand, Cmd::LookWinXP);
    EXPECT_TRUE(Commands().isChecked(Cmd::LookWinXP));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              Looks::Palette(Cmd::LookWinXP).color(QPalette::Window));
    // The two palettes must differ; otherwise the check above would pass even if the look had not
    // been applied again.
    EXPECT_NE(Looks::Palette(Cmd::LookWinXP).color(QPalette::Window),
              Looks::Palette(Cmd::LookOffice2007Black).color(QPalette::Window));
}

// Lists and trees are black on white in every look; their expand arrows and header texts must
// read there too, also in the dark look whose frame text is light.
TEST(Looks, TreeArrowsAndHeadersReadOnWhiteInEveryLook)
{
    for (const int look : {Cmd::LookOffice2007Blue, Cmd::LookOffice2007Black,
                           Cmd::LookOffice2007Silver, Cmd::LookOffice2007Aqua}) {
        Looks::Apply(look);
        QTreeView tree;
        tree.ensurePolished(); // class palettes apply from the polish on
        const QPalette lists = tree.palette();
        const auto contrast = [&lists](QPalette::ColorRole fore, QPalette::ColorRole back) {
            // HSL lightness runs from 0 to 255, so black text on white gives a difference of 255.
            return std::abs(lists.color(fore).lightness() - lists.color(back).lightness());
        };
        EXPECT_GT(contrast(QPalette::WindowText, QPalette::Base), 120) << look;
        EXPECT_GT(contrast(QPalette::ButtonText, QPalette::Button), 120) << look;
    }
    // The default look is applied again so later tests in this process start from it.
    Looks::Apply(Looks::kDefault);
}

// Pane, caption bar and status bar switches: each hides a shown bar, shows a hidden one and
// carries a check mark while the bar is shown.
TEST_F(ShellTest, SwitchesToggleTheirBarAndShowItsState)
{
    CMainFrame* f = OpenFrame();
    f->show();
    const struct
    {
        int id;
        std::function<QWidget*()> bar;
    } cases[] = {
        {Cmd::ShowFileView, [f] { return f->paneDock(Cmd::ShowFileView); }},
        {Cmd::ShowClassView, [f] { return f->paneDock(Cmd::ShowClassView); }},
        {Cmd::ShowPropertiesWnd, [f] { return f->paneDock(Cmd::ShowPropertiesWnd); }},
        {Cmd::ShowOutputWnd, [f] { return f->paneDock(Cmd::ShowOutputWnd); }},
        {Cmd::UpdateBar, [f] { return f->captionBar(); }},
        {Cmd::ViewStatusBar, [f] { return f->statusBar(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(c.bar(), nullptr);
        // Each bar starts shown and checked. Two runs of its command hide it and then show it
        // again, and the check mark follows each time.
        EXPECT_TRUE(Commands().isChecked(c.id));
        ASSERT_TRUE(Commands().execute(c.id));
        EXPECT_TRUE(c.bar()->isHidden());
        EXPECT_FALSE(Commands().isChecked(c.id));
        ASSERT_TRUE(Commands().execute(c.id));
        EXPECT_FALSE(c.bar()->isHidden());
        EXPECT_TRUE(Commands().isChecked(c.id));
    }
    // While the print preview is shown the pane switches are off.
    f->SetPrintPreview(true);
    EXPECT_FALSE(Commands().isEnabled(Cmd::ShowOutputWnd));
    // execute returns false for a disabled command, and the dock stays shown.
    EXPECT_FALSE(Commands().execute(Cmd::ShowOutputWnd));
    EXPECT_FALSE(f->paneDock(Cmd::ShowOutputWnd)->isHidden());
    f->SetPrintPreview(false);
    EXPECT_TRUE(Commands().isEnabled(Cmd::ShowOutputWnd));
}

TEST_F(ShellTest, DefaultLayoutHasTheCatalogInFrontOfTheControlList)
{
    CMainFrame* f = OpenFrame();
    f->show();
    // Events are processed so the docks are laid out before visibleRegion is read.
    QCoreApplication::processEvents();
    QDockWidget* catalog = f->paneDock(Cmd::ShowFileView);
    QDockWidget* controls = f->paneDock(Cmd::ShowClassView);
    EXPECT_EQ(f->dockWidgetArea(catalog), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(f->tabifiedDockWidgets(catalog).contains(controls));
    EXPECT_FALSE(catalog->visibleRegion().isEmpty());
    // The two panes share tabs, and the catalog is in front, so only it has a visible region.
    EXPECT_TRUE(controls->visibleRegion().isEmpty());
    EXPECT_EQ(f->dockWidgetArea(f->paneDock(Cmd::ShowOutputWnd)), Qt::BottomDockWidgetArea);
    EXPECT_EQ(f->dockWidgetArea(f->paneDock(Cmd::ShowPropertiesWnd)), Qt::RightDockWidgetArea);
    EXPECT_EQ(catalog->windowTitle(), QStringLiteral("快递模板"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("无标题 - Quillmere快递单打印"));
}

TEST_F(ShellTest, LayoutIsSavedOnCloseAndRestored)
{
    CMainFrame* f = OpenFrame();
    f->show();
    // The properties pane moves left, the output pane is hidden and the caption bar is hidden, so
    // each has a state to restore.
    f->addDockWidget(Qt::LeftDockWidgetArea, f->paneDock(Cmd::ShowPropertiesWnd));
    Commands().execute(Cmd::ShowOutputWnd);
    Commands().execute(Cmd::UpdateBar);

    // Closing the first frame saves the layout, which the second frame must restore; the status
    // bar, left alone, stays shown.
    f = Reopen();
    f->show();
    EXPECT_EQ(f->dockWidgetArea(f->paneDock(Cmd::ShowPropertiesWnd)), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(f->paneDock(Cmd::ShowOutputWnd)->isHidden());
    EXPECT_FALSE(Commands().isChecked(Cmd::ShowOutputWnd));
    EXPECT_TRUE(f->captionBar()->isHidden());
    EXPECT_FALSE(f->statusBar()->isHidden());

    // A damaged saved layout leaves the default one.
    f->close();
    frame.reset();
    // Unreadable state and two-byte geometry must be ignored on restore, leaving the default
    // places of the docks.
    Store().setValue("MainFrame/State", QByteArray("garbage"));
    Store().setValue("MainFrame/Geometry", QByteArray("\x01\x02", 2));
    f = OpenFrame();
    EXPECT_FALSE(f->paneDock(Cmd::ShowOutputWnd)->isHidden());
    EXPECT_EQ(f->dockWidgetArea(f->paneDock(Cmd::ShowPropertiesWnd)), Qt::RightDockWidgetArea);
}

TEST_F(ShellTest, StatusBarClockAndCoordinates)
{
    CMainFrame* f = OpenFrame();
    // Before the first tick the clock pane shows zeros and the coordinates pane shows a zero
    // position.
    EXPECT_EQ(f->PaneText(Cmd::StatusClock), QStringLiteral("00:00:00"));
    EXPECT_EQ(f->PaneText(Cmd::StatusCoordinates), QStringLiteral("X:000 Y:000"));
    auto* clock = f->findChild<QTimer*>(QStringLiteral("Clock"));
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->isActive());
    EXPECT_EQ(clock->interval(), 1000);

    const QTime before = QTime::currentTime();
    // The tick is called directly instead of waiting for the timer.
    f->OnClockTimer();
    const QString text = f->PaneText(Cmd::StatusClock);
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(text).hasMatch())
        << text.toStdString();
    // The pane time must be within two seconds of the time read just before the tick.
    EXPECT_LE(qAbs(QTime::fromString(text, QStringLiteral("HH:mm:ss")).secsTo(before)), 2);

    f->SetPaneText(Cmd::StatusCoordinates, QStringLiteral("X:120 Y:045"));
    EXPECT_EQ(f->PaneText(Cmd::StatusCoordinates), QStringLiteral("X:120 Y:045"));
}

// Shortcuts only work for actions that belong to the window, including those made later.
TEST_F(ShellTest, EveryCommandActionBelongsToTheWindow)
{
    // This action exists before any frame does, so the frame must also take in actions made before
    // it.
    QAction* early = Commands().action(Cmd::FontBold);
    CMainFrame* f = OpenFrame();
    QAction* late = Commands().action(Cmd::HistoryMarkPrinted);
    EXPECT_TRUE(f->actions().contains(early));
    EXPECT_TRUE(f->actions().contains(late));
}

// Update handlers and command handlers may create further actions while the registry walks
// its entries.
TEST_F(ShellTest, RegistryToleratesActionsCreatedByHandlers)
{
    QObject owner;
    // Fresh ids count up from next, so each update call makes 64 new actions.
    int next = 90000;
    Commands().setUpdateHandler(Cmd::ShowData, &owner, [&next](CCmdUI& ui) {
        for (int i = 0; i < 64; ++i)
            Commands().action(next++);
        ui.enabled = true;
        ui.checked = true;
    });
    Commands().setCheckable(Cmd::ShowData);
    Commands().setHandler(Cmd::ShowData, &owner, [] {});
    EXPECT_TRUE(Commands().isChecked(Cmd::ShowData));
    EXPECT_TRUE(Commands().execute(Cmd::ShowData));
    // refreshStates walks every entry and runs the update handler, which adds more entries during
    // the walk.
    Commands().refreshStates();
    EXPECT_TRUE(Commands().action(Cmd::ShowData)->isChecked());
}

// The window comes back exactly where and as large as it was left.
TEST_F(ShellTest, WindowReopensWhereItWas)
{
    CMainFrame* f = OpenFrame();
    f->show();
    // An unusual position and size, so a default placement cannot match by chance.
    f->setGeometry(37, 53, 901, 651);
    // Events are processed so the window system has applied the geometry before it is read.
    QCoreApplication::processEvents();
    const QRect left = f->geometry();

    f = Reopen();
    f->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->geometry(), left);
}
