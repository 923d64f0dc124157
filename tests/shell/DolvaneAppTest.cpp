/*
 * Tests the application object from end to end. They cover how the command line is parsed into an
 * action, a file and a printer, and start-up through InitInstance on the ShellTest folder. They
 * also check that a waybill with no print-log record gets one at start-up, and that a failed
 * command-line print opens no window. The two context menus built by name are tested, and so is
 * the rule that every command id in the frame's table has a handler once the program is up. Each
 * fixture test makes its own CDolvaneApp on the fixture folder, and TearDown destroys it before
 * the base fixture's teardown runs.
 */
#include "shell/DolvaneApp.h"

#include "ShellFixture.h"
#include "document/WaybillFile.h"
#include "history/PrintLog.h"
#include "panes/OutputWnd.h"
#include "shell/CommandIds.h"
#include "shell/ContextMenuManager.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>

using Action = CDolvaneApp::CommandLine::Action;

// Each case is one row of a table. No arguments means New, and a lone path means Open. /p or /P
// takes the next argument as the file to print. /pt or -pt takes the file and then the printer,
// and any arguments after the printer do not change the result.
TEST(DolvaneAppCommandLine, ParsesFileAndPrintSwitches)
{
    const struct
    {
        QStringList args;
        Action action;
        QString file;
        QString printer;
    } cases[] = {
        {{}, Action::New, {}, {}},
        {{"/home/a/UsersData/20240501.wbx"}, Action::Open, "/home/a/UsersData/20240501.wbx", {}},
        {{"/p", "a.wbx"}, Action::Print, "a.wbx", {}},
        {{"/P", "a.wbx"}, Action::Print, "a.wbx", {}},
        {{"/pt", "a.wbx", "PDF", "driver", "port"}, Action::PrintTo, "a.wbx", "PDF"},
        {{"-pt", "a.wbx", "HP LaserJet"}, Action::PrintTo, "a.wbx", "HP LaserJet"},
    };
    for (const auto& c : cases) {
        // On failure the trace shows the joined arguments, for example "/pt a.wbx PDF driver
        // port".
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CDolvaneApp::CommandLine cmd = CDolvaneApp::ParseCommandLine(c.args);
        EXPECT_EQ(cmd.action, c.action);
        EXPECT_EQ(cmd.file, c.file);
        EXPECT_EQ(cmd.printer, c.printer);
    }
}

class DolvaneAppTest : public ShellTest
{
protected:
    void TearDown() override
    {
        // Resetting here destroys the app before ShellTest::TearDown runs, so the app goes first.
        app.reset();
        ShellTest::TearDown();
    }
    // Empty until a test creates the app; reset on an empty unique_ptr does nothing.
    std::unique_ptr<CDolvaneApp> app;
};

TEST_F(DolvaneAppTest, StartsWithAnUntitledDocumentAndItsCommands)
{
    app = std::make_unique<CDolvaneApp>(folder.path());
    // An empty argument list starts as a new, untitled document.
    ASSERT_TRUE(app->InitInstance({}, false));
    ASSERT_NE(app->mainFrame(), nullptr);
    EXPECT_EQ(CMainFrame::instance(), app->mainFrame());
    EXPECT_TRUE(app->mainFrame()->windowTitle().contains(QStringLiteral("Quillmere快递单打印")));
    for (int id : {Cmd::AppAbout, Cmd::FileNew, Cmd::FileOpen, Cmd::FilePrintSetup})
        EXPECT_TRUE(Commands().isEnabled(id)) << id;

    // A cancelled open dialog changes nothing.
    CFileDialogService::queuePath(QString());
    // The queued empty path is taken by the open command as a cancelled dialog. The command still
    // counts as run, and the title keeps the untitled form.
    EXPECT_TRUE(Commands().execute(Cmd::FileOpen));
    EXPECT_EQ(app->mainFrame()->windowTitle(), QStringLiteral("无标题 - Quillmere快递单打印"));
}

TEST_F(DolvaneAppTest, StartUpGivesAnUnrecordedWaybillItsRecord)
{
    // A waybill an interrupted run wrote but never logged.
    const QString orphan = folder.file("UsersData/20240102030405.wbx");
    ASSERT_TRUE(WaybillFile::WriteFile(orphan, WaybillData{"a.png", "EMS", 1, 1, {"v"}}));
    QFile file(orphan);
    // The modification time is moved back 60 seconds, so the file predates the start of the app.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                 QFileDevice::FileModificationTime));
    file.close();

    app = std::make_unique<CDolvaneApp>(folder.path());
    ASSERT_TRUE(app->InitInstance({}, false));
    // Start-up must have written a log record keyed by the file's base name.
    EXPECT_TRUE(PrintLog::FindRecord(folder.path(), "20240102030405").has_value());
    QListWidget* messages = app->mainFrame()->outputWnd()->messageList();
    ASSERT_GT(messages->count(), 0);
    // The newest line of the output pane, not just any line, must report a count of one.
    EXPECT_TRUE(
        messages->item(messages->count() - 1)->text().contains(QStringLiteral("找回了 1 个")));
}

TEST_F(DolvaneAppTest, PrintingFromTheCommandLineShowsNoWindow)
{
    app = std::make_unique<CDolvaneApp>(folder.path());
    // Capture has to begin before InitInstance, so the message written during start-up is caught.
    testing::internal::CaptureStderr();
    // The /p switch names a file that does not exist. InitInstance must fail, make no main frame
    // and leave a non-zero exit code.
    EXPECT_FALSE(app->InitInstance({"/p", folder.file("UsersData/none.wbx")}, false));
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(app->mainFrame(), nullptr);
    EXPECT_NE(app->exitCode(), 0);
    // Without a screen the reason goes to standard error only; no box waits for a click.
    EXPECT_NE(error.find("none.wbx"), std::string::npos) << error;
    EXPECT_TRUE(CPromptService::records().isEmpty());
}

TEST(ContextMenuManager, BuildsTheTwoNamedMenus)
{
    const struct
    {
        const char* name;
        QList<int> ids; // 0: separator
        QString firstText;
    } cases[] = {
        {"编辑", {Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste}, QStringLiteral("剪切(&T)\tCtrl+X")},
        {"资源管理器",
         {Cmd::TemplateOpen, Cmd::TemplateRefresh, 0, Cmd::TemplateDelete, Cmd::TemplateHide, 0,
          Cmd::TemplateMoveUp, Cmd::TemplateMoveDown, 0, Cmd::TemplateExport},
         QStringLiteral("打开(&O)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QMenu> menu(
            CContextMenuManager::CreatePopupMenu(QString::fromUtf8(c.name), nullptr));
        ASSERT_NE(menu, nullptr);
        QList<int> ids;
        // Separators map to 0 and every other action maps to the command id in its data, so the
        // list compares directly with the expected ids.
        for (QAction* a : menu->actions())
            ids << (a->isSeparator() ? 0 : a->data().toInt());
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(menu->actions().first()->text(), c.firstText);
    }
    // An unknown menu name gives null, not an empty menu.
    EXPECT_EQ(CContextMenuManager::CreatePopupMenu(QStringLiteral("其他"), nullptr), nullptr);

    // An item runs its command through the registry.
    QObject owner;
    int runs = 0;
    // The handler captures runs by reference and is tied to owner, both locals of this test.
    Commands().setHandler(Cmd::TemplateRefresh, &owner, [&runs] { ++runs; });
    std::unique_ptr<QMenu> menu(
        CContextMenuManager::CreatePopupMenu(QStringLiteral("资源管理器"), nullptr));
    // Index 1 is the refresh item; triggering it must run the registered handler exactly once.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(runs, 1);
    // The open item has no handler set in this test and is expected to be disabled.
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    // Clearing drops the lambda that holds a reference to runs before the locals go out of scope.
    Commands().clear();
}

// Every command of the window's command table has its handler once the program is up.
TEST_F(DolvaneAppTest, EveryCommandOfTheTableHasAHandler)
{
    // This list is the frame's named commands, and the loops below add four ranges. Each loop
    // assumes its ids are consecutive from the first to the last.
    QList<int> table = {// Frame
                        Cmd::FilePrint, Cmd::FilePrintDirect, Cmd::FilePrintPreview,
                        Cmd::TechSupport, Cmd::AutoUpgrade, Cmd::ShowFileView, Cmd::ShowClassView,
                        Cmd::ShowPropertiesWnd, Cmd::ShowOutputWnd, Cmd::ShowData, Cmd::History,
                        Cmd::PatternTaobao, Cmd::PatternPaipai, Cmd::PatternYoua, Cmd::PatternYiqu,
                        Cmd::PatternSmart, Cmd::FullNameSwitch, Cmd::ClearFillArea,
                        Cmd::UpdateCheck, Cmd::UpdateBar, Cmd::BatchCancel, Cmd::BatchPrint,
                        Cmd::BatchRefresh, Cmd::PrintCalibrationSheet, Cmd::OffsetFromMillimetres,
                        // Application, document, view and framework
                        Cmd::FileNew, Cmd::FileOpen, Cmd::FileClose, Cmd::FileSave, Cmd::FileSaveAs,
                        Cmd::FilePrintSetup, Cmd::AppAbout, Cmd::AppExit, Cmd::ViewStatusBar,
                        Cmd::NextPane, Cmd::PrevPane};
    for (int id = Cmd::LookWin2000; id <= Cmd::LookOffice2007Aqua; ++id)
        table << id;
    for (int id = Cmd::RibbonFirst; id <= Cmd::RibbonLast; ++id)
        table << id;
    for (int id = Cmd::ToolNotepad; id <= Cmd::ToolPowerPoint; ++id)
        table << id;
    for (int id = Cmd::PaperWidth; id <= Cmd::FontDefault; ++id)
        table << id;

    app = std::make_unique<CDolvaneApp>(folder.path());
    ASSERT_TRUE(app->InitInstance({}, false));
    for (int id : table) {
        // The message names the missing id, so one run lists every gap.
        EXPECT_TRUE(Commands().hasHandler(id)) << "command " << id << " has no handler";
    }
}
