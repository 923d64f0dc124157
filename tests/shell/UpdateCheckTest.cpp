/*
 * Tests the update check, automatic upgrade, technical support and tools commands of the main
 * window against a loopback HTTP server, whose respond callback decides every answer. Each case
 * writes the config XML with an installed version and a server address into the sample folder,
 * opens a frame and runs the command through the command registry. For the update check it then
 * spins the event loop until the checker stops. Results are read from the caption bar, from output
 * lines that end in known failure texts, and from the records of the scripted prompt service.
 * Frames are reset between cases, so each new one reads the rewritten config.
 */
#include "shell/UpdateCheck.h"

#include "LoopbackHttpServer.h"
#include "ShellFixture.h"
#include "panes/OutputWnd.h"
#include "shell/CaptionBar.h"
#include "shell/CommandIds.h"
#include "shell/UpdateCheckCommands.h"
#include "shell/UpdateChecker.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

// Exact texts the window shows; the tests compare against them, and kUpdate is followed by the
// installed and latest versions.
const QString kIntro =
    QStringLiteral("建议您每过一段时间检测一下程序是否需要更新，已保证程序处于最佳状态。");
const QString kUpToDate =
    QStringLiteral("当前您的程序为最新状态，无需更新，更多详细信息请到“关于”中查看");
const QString kUpdate = QStringLiteral("检测到程序组件需要更新，当前版本为：");
const QString kNoVersion = QStringLiteral("获取本地程序版本号失败,请联系客户人员.");
const QString kNoPage = QStringLiteral("连接远程服务器失败,请稍后再试.");
const QString kNoSeparator = QStringLiteral("分析远程更新文件版本号失败,请联系客服人员.");

// Runs the event loop until done() holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    // done is tested before any loop runs, so a condition that already holds returns at once. Each
    // round runs a nested loop for 5 ms so sockets and timers make progress. The result is false
    // only when the time has run out after a failed test.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Runs the event loop for a fixed time, used where a test must show that something did not happen.
void Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QStringList Messages(CMainFrame* f)
{
    QStringList texts;
    QListWidget* list = f->outputWnd()->messageList();
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// The check's failure messages in the output pane.
QStringList Failures(CMainFrame* f)
{
    // Matches on endsWith because output lines can carry a prefix such as a time stamp; each
    // matching line is counted, so a repeated failure shows up twice.
    QStringList found;
    for (const QString& line : Messages(f)) {
        for (const QString& message : {kNoVersion, kNoPage, kNoSeparator}) {
            if (line.endsWith(message))
                found.append(message);
        }
    }
    return found;
}

// A shell script that writes its arguments, one a line, into a file.
void WriteStub(const QString& path, const QString& argsFile)
{
    // Writes $0 first, so the file's first line is the program path, followed by one argument per
    // line; the > redirection rewrites the file on each run.
    WriteAll(path, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                       argsFile.toUtf8() + "'\n");
    // Owner execute permission is what lets the stub be started.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList ReadLines(const QString& path)
{
    // SkipEmptyParts drops the empty piece after the last newline; a missing file gives an empty
    // list, because ReadAll returns no bytes.
    return QString::fromUtf8(ReadAll(path)).split(u'\n', Qt::SkipEmptyParts);
}

class UpdateCheckTest : public ShellTest
{
protected:
    void WriteConfig(const QByteArray& version, const QString& server)
    {
        // The version element is passed in whole, so an empty byte array leaves the Version
        // element out of the config.
        WriteAll(folder.file("WbxConfig.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WbxConfig>\r\n" + version +
                     "<Server Url=\"" + server.toUtf8() +
                     "\"/>\r\n<Setup PatternMenu=\"0\" Suffix=\"0\" Printers=\"\"/>\r\n"
                     "</WbxConfig>\r\n");
    }

    // Points the config at the loopback server, so every request the check makes reaches it.
    CMainFrame* Open(const QByteArray& installed = "1.3")
    {
        WriteConfig("<Version Ver=\"" + installed + "\"/>\r\n", server.base());
        return OpenFrame();
    }

    CUpdateChecker* Checker() { return frame->findChild<CUpdateChecker*>(); }

    // Presses "检测..." and waits for the result.
    void Check()
    {
        ASSERT_TRUE(Commands().execute(Cmd::UpdateCheck));
        // The checker is looked up as a child of the frame.
        ASSERT_TRUE(WaitFor([this] { return !Checker()->IsRunning(); }));
    }

    QString Caption() { return frame->captionBar()->Text(); }

    LoopbackHttpServer server;
};

} // namespace

// What the version page says, against the installed version: the caption bar's text, or the
// output pane's message with the caption unchanged.
TEST_F(UpdateCheckTest, VersionPageDecidesTheCaption)
{
    // Encodes the page bytes for the case that sends no charset, which the check must still
    // decode.
    QStringEncoder gbk("GB18030");
    struct Case
    {
        const char* name;
        QByteArray installed;
        QByteArray page;
        QByteArray contentType;
        QString caption; // expected caption ("" when unchanged)
        QString message; // expected output message ("" for none)
    };
    // Cases to note: "a::1.0::9.9" uses the value after the first ::, "v9.9" with letters counts
    // as up to date, and 1.10 against 1.9 compares as decimal numbers (1.10 is 1.1), so it is not
    // newer. A newer version puts the rest of the page in the caption with CR LF kept and CR LF
    // appended.
    const Case cases[] = {
        {"equal", "1.3", "Dolvane::1.3", "text/plain", kUpToDate, {}},
        {"larger, with the line end",
         "1.3",
         "Dolvane::1.4\n",
         "text/plain",
         kUpdate + QStringLiteral("1.3 最新版本为：1.4\r\n"),
         {}},
        {"several lines, CR LF kept",
         "1.25",
         "Dolvane\r\n::2.0 修复打印\r\n说明",
         "text/plain",
         kUpdate + QStringLiteral("1.25 最新版本为：2.0 修复打印\r\n说明\r\n"),
         {}},
        {"first of several ::", "1.3", "a::1.0::9.9", "text/plain", kUpToDate, {}},
        {"letters after ::", "1.3", "::v9.9", "text/plain", kUpToDate, {}},
        {"decimal, 1.10 < 1.9", "1.9", "::1.10", "text/plain", kUpToDate, {}},
        {"no ::", "1.3", "version 9.9", "text/plain", {}, kNoSeparator},
        {"GBK without charset",
         "1.3",
         gbk(QStringLiteral("::2.0 新版")),
         "text/html",
         kUpdate + QStringLiteral("1.3 最新版本为：2.0 新版\r\n"),
         {}},
        {"named charset",
         "1.3",
         "::2.0 \xc4\xe3",
         "text/plain; charset=GBK",
         kUpdate + QStringLiteral("1.3 最新版本为：2.0 你\r\n"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.requests.clear();
        // Captures c by reference, which is valid only for this iteration; only the version page's
        // path gets the page, and every other path gets a 404.
        server.respond = [&c](const QByteArray& path) {
            return path == "/updata/standard.htm" ? LoopbackHttpServer::Page(c.page, c.contentType)
                                                  : LoopbackHttpServer::Status(404, "Not Found");
        };
        CMainFrame* f = Open(c.installed);
        Check();
        // An empty expected caption means the caption keeps the intro text.
        EXPECT_EQ(Caption(), c.caption.isEmpty() ? kIntro : c.caption);
        EXPECT_EQ(Failures(f), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_TRUE(CPromptService::records().isEmpty());
        // Exactly one request per check, and it must carry the application's name as its
        // User-Agent.
        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_TRUE(server.requests[0].contains(
            "\r\nUser-Agent: " + QCoreApplication::applicationName().toUtf8() + "\r\n"))
            << server.requests[0].data();
        // Reset, so the next Open builds a frame that reads the rewritten config.
        frame.reset();
    }
}

// Answers that are not the version page: no page. The caption bar keeps its text throughout.
TEST_F(UpdateCheckTest, NoPageAndNetworkErrors)
{
    struct Case
    {
        const char* name;
        std::function<LoopbackHttpServer::Answer(const QByteArray&)> respond;
    };
    // A Location header on the same port under the name localhost; the case expects the check to
    // treat this as another host and not follow it.
    const QByteArray away = "\r\nLocation: http://localhost:" + QByteArray::number(server.port()) +
                            "/updata/standard.htm";
    const Case cases[] = {
        {"404 with a large page",
         [](const QByteArray&) {
             // The body starts with a usable version, so an error status must be enough to reject
             // it.
             const QByteArray body = "::9.9 " + QByteArray(1 << 20, 'x');
             return LoopbackHttpServer::Answer{"HTTP/1.1 404 Not Found\r\nContent-Length: " +
                                                   QByteArray::number(body.size()),
                                               body};
         }},
        {"redirect to another host",
         [&](const QByteArray&) { return LoopbackHttpServer::Status(302, "Found", away); }},
        {"not a text page",
         [](const QByteArray&) { return LoopbackHttpServer::Page("::9.9", "image/png"); }},
        {"binary text page",
         [](const QByteArray&) { return LoopbackHttpServer::Page(QByteArray("::9.9\0", 6)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.respond = c.respond;
        CPromptService::clearRecords();
        CMainFrame* f = Open();
        Check();
        EXPECT_EQ(Caption(), kIntro);
        EXPECT_EQ(Failures(f), QStringList{kNoPage});
        EXPECT_TRUE(CPromptService::records().isEmpty());
        frame.reset();
    }

    // A redirect on the same host is followed.
    server.respond = [&](const QByteArray& path) {
        return path == "/moved" ? LoopbackHttpServer::Page("::9.0")
                                : LoopbackHttpServer::Status(301, "Moved", "\r\nLocation: /moved");
    };
    Open();
    Check();
    EXPECT_EQ(Caption(), kUpdate + QStringLiteral("1.3 最新版本为：9.0\r\n"));
    frame.reset();

    // Nobody listens: the system's description of the error in a message box.
    const QString base = server.base();
    // With the server closed the connection fails, and the error goes to a warning box, not to the
    // output pane.
    server.close();
    WriteConfig("<Version Ver=\"1.3\"/>\r\n", base);
    CMainFrame* f = OpenFrame();
    // Cleared after the frame opens, so only prompts from the check are counted.
    CPromptService::clearRecords();
    Check();
    EXPECT_EQ(Caption(), kIntro);
    ASSERT_EQ(CPromptService::records().size(), 1);
    EXPECT_EQ(CPromptService::records()[0].kind, CPromptService::Kind::Warning);
    EXPECT_FALSE(CPromptService::records()[0].text.isEmpty());
    EXPECT_TRUE(Failures(f).isEmpty());
}

// No installed version, or an address that is not a web address: no network at all.
TEST_F(UpdateCheckTest, ChecksThatNeedNoNetwork)
{
    // Any connection would get a valid page, so the count of zero at the end shows that none was
    // made.
    server.respond = [](const QByteArray&) { return LoopbackHttpServer::Page("::9.9"); };
    struct Case
    {
        QByteArray version;
        QString server;
        QString message;
    };
    // A version of 0, one that is not a number and a missing element each fail as no version; an
    // ftp address fails as no page.
    const Case cases[] = {
        {"<Version Ver=\"0\"/>\r\n", server.base(), kNoVersion},
        {"<Version Ver=\"abc\"/>\r\n", server.base(), kNoVersion},
        {"", server.base(), kNoVersion},
        {"<Version Ver=\"1.3\"/>\r\n", "ftp://127.0.0.1:" + QString::number(server.port()),
         kNoPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toStdString() + c.server.toStdString());
        WriteConfig(c.version, c.server);
        CMainFrame* f = OpenFrame();
        ASSERT_TRUE(Commands().execute(Cmd::UpdateCheck));
        // No wait is needed: these checks finish inside execute.
        EXPECT_FALSE(Checker()->IsRunning());
        EXPECT_EQ(Failures(f), QStringList{c.message});
        EXPECT_EQ(Caption(), kIntro);
        frame.reset();
    }
    // Gives any stray connection time to arrive before the connections are counted.
    Pause(50);
    EXPECT_EQ(server.connections, 0);
}

// A server that accepts and never answers: the window stays usable, a second press does
// nothing, and the time-out is told like a network error.
TEST_F(UpdateCheckTest, TimeOutKeepsTheWindowUsable)
{
    // The fourth field makes the server accept the connection and hold it without answering.
    server.respond = [](const QByteArray&) { return LoopbackHttpServer::Answer{{}, {}, 0, true}; };
    CMainFrame* f = Open();
    // A short time-out keeps the test quick.
    Checker()->SetTimeout(600);
    ASSERT_TRUE(Commands().execute(Cmd::UpdateCheck));
    EXPECT_EQ(Caption(), CUpdateCheckCommands::CheckingText());
    ASSERT_TRUE(WaitFor([this] { return server.requests.size() == 1; }));

    // A second press is refused while the check runs, yet other commands still work: the suffix
    // switch sets m_nSuffix to 1.
    EXPECT_FALSE(Commands().execute(Cmd::UpdateCheck));
    EXPECT_TRUE(Commands().execute(Cmd::FullNameSwitch));
    EXPECT_EQ(f->m_nSuffix, 1);
    EXPECT_TRUE(Checker()->IsRunning());

    ASSERT_TRUE(WaitFor([this] { return !Checker()->IsRunning(); }));
    // One connection shows that the refused press opened none.
    EXPECT_EQ(server.connections, 1);
    EXPECT_EQ(Caption(), kIntro);
    ASSERT_EQ(CPromptService::records().size(), 1);
    EXPECT_EQ(CPromptService::records()[0].kind, CPromptService::Kind::Warning);
    EXPECT_TRUE(Commands().isEnabled(Cmd::UpdateCheck));
}

// A 50 MB page: the top of it is read, the rest is not fetched.
TEST_F(UpdateCheckTest, HugePageIsReadOnlyToTheLimit)
{
    // The head declares the 6 bytes of "::2.0 " plus the streamed filler, which the caption shows
    // as x characters.
    const qint64 huge = 50LL * 1024 * 1024;
    server.respond = [huge](const QByteArray&) {
        LoopbackHttpServer::Answer a = LoopbackHttpServer::Page("::2.0 ");
        a.head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                 QByteArray::number(huge + 6);
        a.streamBytes = huge;
        return a;
    };
    Open();
    QElapsedTimer clock;
    clock.start();
    Check();
    // Finishing well under five seconds shows that the body is not read to its end.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(Caption().startsWith(kUpdate + QStringLiteral("1.3 最新版本为：2.0 xxx")));
    // The caption is bounded by the page limit plus room for the fixed text around the version.
    EXPECT_LE(Caption().size(), UpdateCheck::kMaxPageBytes + 100);
    Pause(100);
    // After a pause, less than a quarter of the body has been sent, so the transfer was cut off.
    EXPECT_LT(server.bytesSent, huge / 4);
}

// The updater present, absent, and the question answered No.
TEST_F(UpdateCheckTest, AutomaticUpgrade)
{
    const QString args = folder.file("updater-args.txt");
    Open();

    // Absent: the message box, no question, the window stays.
    ASSERT_TRUE(Commands().execute(Cmd::AutoUpgrade));
    ASSERT_EQ(CPromptService::texts(), QStringList{QStringLiteral("自动更新程序不存在,执行失败!")});
    EXPECT_EQ(CPromptService::records()[0].kind, CPromptService::Kind::Warning);

    // Present, answered No: nothing starts.
    WriteStub(folder.file("UpDater"), args);
    CPromptService::clearRecords();
    CPromptService::queueAnswer(false);
    ASSERT_TRUE(Commands().execute(Cmd::AutoUpgrade));
    EXPECT_EQ(CPromptService::texts(), QStringList{QStringLiteral("是否关闭主程序,启动更新组件?")});
    Pause(300);
    EXPECT_FALSE(QFile::exists(args));
    // No saved layout: the window did not close, since closing is what saves it.
    EXPECT_FALSE(Store().contains(QStringLiteral("MainFrame/State")));

    // No is the default answer.
    CPromptService::clearRecords();
    // With no queued answer, the question gets No.
    ASSERT_TRUE(Commands().execute(Cmd::AutoUpgrade));
    Pause(300);
    EXPECT_FALSE(QFile::exists(args));

    // Yes: started with the server list's address and "auto", then the window closes the
    // usual way, which saves the layout.
    frame->show();
    CPromptService::queueAnswer(true);
    ASSERT_TRUE(Commands().execute(Cmd::AutoUpgrade));
    // Three lines: the stub's path, the server base with /updata/standard, the installed version
    // and /serverlist.txt, then auto.
    ASSERT_TRUE(WaitFor([&] { return ReadLines(args).size() == 3; }));
    EXPECT_EQ(ReadLines(args),
              (QStringList{folder.file("UpDater"),
                           server.base() + QStringLiteral("/updata/standard1.3/serverlist.txt"),
                           QStringLiteral("auto")}));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(Store().contains(QStringLiteral("MainFrame/State")));
}

namespace {
// Gets the URLs that QDesktopServices hands to a registered handler through the open slot, so
// nothing is launched.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};
} // namespace

TEST_F(UpdateCheckTest, TechnicalSupportOpensTheServerInTheBrowser)
{
    UrlCatcher catcher;
    for (const char* scheme : {"http", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    Open();
    ASSERT_TRUE(Commands().execute(Cmd::TechSupport));
    // The server base is opened exactly once.
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(server.base())});

    // A local file or another scheme is not opened.
    frame.reset();
    WriteConfig("<Version Ver=\"1.3\"/>\r\n", QStringLiteral("file:///usr/bin/xterm"));
    OpenFrame();
    ASSERT_TRUE(Commands().execute(Cmd::TechSupport));
    // The handlers are removed before the last check, so they do not reach later tests.
    for (const char* scheme : {"http", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // Still one URL: the file address was not opened.
    EXPECT_EQ(catcher.urls.size(), 1);
}

// The tools menu with a PATH that holds one stub program, and with one that holds none.
TEST_F(UpdateCheckTest, ToolsStartTheFirstInstalledProgram)
{
    // Saved so PATH can be restored once the commands have started.
    const QByteArray oldPath = qgetenv("PATH");
    QTemporaryDir bin;
    const QString args = bin.filePath(QStringLiteral("args.txt"));
    // PATH holds only the empty temporary folder, so no tool is found.
    qputenv("PATH", QFile::encodeName(bin.path()));
    CMainFrame* f = Open();

    const int tools[] = {Cmd::ToolNotepad,   Cmd::ToolCalculator, Cmd::ToolPaint,
                         Cmd::ToolWordPad,   Cmd::ToolWord,       Cmd::ToolExcel,
                         Cmd::ToolPowerPoint};
    for (int id : tools)
        ASSERT_TRUE(Commands().execute(id));
    // Each of the seven tools fails and adds one error message.
    EXPECT_EQ(Messages(f).filter(QStringLiteral("打开出现错误,您可能未安装该程序.")).size(), 7);

    // LibreOffice alone: the spreadsheet is started through it, the text editor is missing.
    WriteStub(bin.filePath(QStringLiteral("libreoffice")), args);
    // Cleared, so the two commands below produce the only messages.
    f->outputWnd()->messageList()->clear();
    ASSERT_TRUE(Commands().execute(Cmd::ToolExcel));
    ASSERT_TRUE(Commands().execute(Cmd::ToolNotepad));
    // Restored once both commands have started, before the stub is waited for.
    qputenv("PATH", oldPath);
    ASSERT_TRUE(WaitFor([&] { return ReadLines(args).size() == 2; }));
    EXPECT_EQ(ReadLines(args),
              (QStringList{bin.filePath(QStringLiteral("libreoffice")), QStringLiteral("--calc")}));
    const QStringList messages = Messages(f);
    // Two messages in command order: success for the spreadsheet, then the error for the text
    // editor.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("已打开 \"Excel 工作表\" 程序,请操作.")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[1].endsWith(QStringLiteral("打开出现错误,您可能未安装该程序.")));
}

#include "UpdateCheckTest.moc"
