#include "shell/DolvaneApp.h"

#include "document/DolvaneDoc.h"
#include "document/DolvaneView.h"
#include "document/WaybillPrinting.h"
#include "history/PrintLogRepair.h"
#include "panes/OutputWnd.h"
#include "shell/AboutDlg.h"
#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/FontSubstitutions.h"
#include "shell/MainFrame.h"
#include "shell/ProgramIcon.h"
#include "shell/PromptService.h"
#include "shell/RecentFiles.h"
#include "shell/ribbon/RibbonBar.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

CDolvaneApp::CDolvaneApp(const QString& programFolder, QObject* parent)
    : QObject(parent), m_strProgramFolder(programFolder)
{}

CDolvaneApp::~CDolvaneApp()
{
    Commands().removeOwner(this);
}

void CDolvaneApp::InitApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationName(QStringLiteral("Dolvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.3"));
    // The title bar then reads "<document> - Quillmere快递单打印" with nothing appended.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillmere快递单打印"));
    QGuiApplication::setDesktopFileName(QStringLiteral("dolvane"));
    QApplication::setWindowIcon(ProgramIcon());
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    InstallFontSubstitutions();
    // The program speaks Chinese; so do Qt's own dialogs (file dialogs, print dialog).
    auto* qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
}

CDolvaneApp::CommandLine CDolvaneApp::ParseCommandLine(const QStringList& arguments)
{
    CommandLine cmd;
    QStringList params;
    for (const QString& arg : arguments) {
        const QString flag = arg.toLower();
        if (flag == QLatin1String("/p") || flag == QLatin1String("-p"))
            cmd.action = CommandLine::Action::Print;
        else if (flag == QLatin1String("/pt") || flag == QLatin1String("-pt"))
            cmd.action = CommandLine::Action::PrintTo;
        else if (!arg.isEmpty())
            params.append(arg);
    }
    // The first parameter is the file; printing to a named printer takes the printer next.
    if (!params.isEmpty())
        cmd.file = params.at(0);
    if (cmd.action == CommandLine::Action::PrintTo && params.size() > 1)
        cmd.printer = params.at(1);
    if (cmd.action == CommandLine::Action::New && !cmd.file.isEmpty())
        cmd.action = CommandLine::Action::Open;
    return cmd;
}

bool CDolvaneApp::InitInstance(const QStringList& arguments, bool showWindow)
{
    const QDateTime started = QDateTime::currentDateTime();
    const CommandLine cmd = ParseCommandLine(arguments);

    if (cmd.action == CommandLine::Action::Print || cmd.action == CommandLine::Action::PrintTo) {
        // Printing from the command line shows no window and ends the program.
        const QString error = cmd.file.isEmpty()
                                  ? QStringLiteral("没有指定要打印的文件。")
                                  : PrintFile(QFileInfo(cmd.file).absoluteFilePath(), cmd.printer);
        if (!error.isEmpty()) {
            // The caller of a command-line print reads standard error; a message box is
            // shown only where there is a screen to show it on.
            std::fprintf(stderr, "Dolvane: %s\n", error.toLocal8Bit().constData());
            if (!QGuiApplication::platformName().startsWith(QLatin1String("offscreen")) &&
                !QGuiApplication::platformName().startsWith(QLatin1String("minimal")))
                CPromptService::warn(nullptr, error);
        }
        m_nExitCode = error.isEmpty() ? 0 : 1;
        return false;
    }

    m_pFrame = std::make_unique<CMainFrame>(m_strProgramFolder);
    m_pFrame->SetOpenDocument([this](const QString& path) { return OpenDocumentFile(path); });
    // What a killed or crashed earlier run left behind is put right before any work starts.
    for (const QString& line : PrintLogRepair::AtStartup(m_strProgramFolder, started))
        m_pFrame->outputWnd()->AddMessage(line, 1);
    RegisterCommands();
    connect(m_pFrame->ribbon(), &CRibbonBar::recentFileActivated, this,
            [this](const QString& path) {
                // A recent file that is gone or damaged leaves the list.
                if (!OpenDocumentFile(path)) {
                    RecentFiles::Remove(path);
                    UpdateRecentFiles();
                }
            });
    UpdateRecentFiles();

    if (cmd.action == CommandLine::Action::Open) {
        if (!OpenDocumentFile(QFileInfo(cmd.file).absoluteFilePath())) {
            m_nExitCode = 1;
            return false;
        }
    } else {
        OnFileNew();
    }

    if (showWindow) {
        m_pFrame->show();
        m_pFrame->repaint();
    }
    Commands().refreshStates();
    return true;
}

void CDolvaneApp::RegisterCommands()
{
    CCommandRegistry& reg = Commands();
    reg.setHandler(Cmd::AppAbout, this, [this] { OnAppAbout(); });
    reg.setHandler(Cmd::FileNew, this, [this] { OnFileNew(); });
    reg.setHandler(Cmd::FileOpen, this, [this] { OnFileOpen(); });
    reg.setHandler(Cmd::FilePrintSetup, this, [this] { OnFilePrintSetup(); });
}

void CDolvaneApp::UpdateRecentFiles()
{
    if (m_pFrame && m_pFrame->ribbon())
        m_pFrame->ribbon()->SetRecentFiles(RecentFiles::List());
}

bool CDolvaneApp::OpenDocumentFile(const QString& path)
{
    // The document tells the operator why a file cannot be opened, enters an opened one in
    // the recent-file list and titles the window.
    const bool opened = m_pFrame && m_pFrame->document()->OnOpenDocument(path);
    UpdateRecentFiles();
    return opened;
}

void CDolvaneApp::OnAppAbout()
{
    CAboutDlg dlg(m_pFrame.get());
    dlg.exec();
}

void CDolvaneApp::OnFileNew()
{
    if (m_pFrame)
        m_pFrame->document()->OnNewDocument();
}

void CDolvaneApp::OnFileOpen()
{
    const QString path = CFileDialogService::getOpenFileName(
        m_pFrame.get(), QStringLiteral("打开"), m_strProgramFolder + QStringLiteral("/UsersData"),
        QStringLiteral("快递模板 (*.wbx)"));
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CDolvaneApp::OnFilePrintSetup()
{
    // The setup edits the printer that the view prints on.
    if (m_pFrame)
        m_pFrame->view()->OnFilePrintSetup();
}

QString CDolvaneApp::PrintFile(const QString& path, const QString& printer)
{
    return PrintWaybillFile(m_strProgramFolder, path, printer);
}
