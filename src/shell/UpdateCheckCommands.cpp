#include "shell/UpdateCheckCommands.h"

#include "panes/OutputWnd.h"
#include "shell/CaptionBar.h"
#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/DesktopTools.h"
#include "shell/MainFrame.h"
#include "shell/PromptService.h"
#include "shell/UpdateChecker.h"
#include "shell/WbxConfig.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

using UpdateCheck::Outcome;

CUpdateCheckCommands::CUpdateCheckCommands(CMainFrame* frame)
    : QObject(frame), m_pFrame(frame), m_pChecker(new CUpdateChecker(frame->programFolder(), this))
{
    connect(m_pChecker, &CUpdateChecker::finished, this, &CUpdateCheckCommands::OnCheckFinished);

    CCommandRegistry& reg = Commands();
    reg.setHandler(Cmd::UpdateCheck, this, [this] { OnUpdateCheck(); });
    // A second press while a check runs does nothing.
    reg.setUpdateHandler(Cmd::UpdateCheck, this,
                         [this](CCmdUI& ui) { ui.enabled = !m_pChecker->IsRunning(); });
    reg.setHandler(Cmd::TechSupport, this, [this] { OnTechSupport(); });
    reg.setHandler(Cmd::AutoUpgrade, this, [this] { OnAutoUpgrade(); });
    for (int id = Cmd::ToolNotepad; id <= Cmd::ToolPowerPoint; ++id)
        reg.setHandler(id, this, [this, id] { OnTool(id); });
}

CUpdateCheckCommands::~CUpdateCheckCommands()
{
    Commands().removeOwner(this);
}

QString CUpdateCheckCommands::CheckingText()
{
    return QStringLiteral("正在连接服务器检测程序的最新版本,请稍候...");
}

void CUpdateCheckCommands::OnUpdateCheck()
{
    if (m_pChecker->IsRunning())
        return;
    CCaptionBar* caption = m_pFrame->captionBar();
    m_strCaptionBefore = caption->Text();
    caption->SetText(CheckingText());
    m_pChecker->Start();
    Commands().refreshStates();
}

void CUpdateCheckCommands::OnCheckFinished(const UpdateCheck::Result& result)
{
    CCaptionBar* caption = m_pFrame->captionBar();
    switch (result.outcome) {
    case Outcome::UpToDate:
    case Outcome::UpdateAvailable:
        caption->SetText(result.text);
        break;
    case Outcome::NetworkError:
        // The caption bar keeps its text.
        caption->SetText(m_strCaptionBefore);
        CPromptService::warn(m_pFrame, result.text);
        break;
    default:
        caption->SetText(m_strCaptionBefore);
        m_pFrame->outputWnd()->AddMessage(result.text, 1);
        break;
    }
    Commands().refreshStates();
}

void CUpdateCheckCommands::OnTechSupport()
{
    // The desktop's browser; what it does with the page is its own affair. Only a web
    // address is handed over, never a file or another program's scheme.
    const QUrl page =
        UpdateCheck::PageAddress(WbxConfig::ReadServer(m_pFrame->programFolder()), u"");
    if (!page.isEmpty())
        QDesktopServices::openUrl(page);
}

void CUpdateCheckCommands::OnAutoUpgrade()
{
    const QString folder = m_pFrame->programFolder();
    if (!QFileInfo(DesktopTools::UpdaterPath(folder)).isFile()) {
        CPromptService::warn(m_pFrame, QStringLiteral("自动更新程序不存在,执行失败!"));
        return;
    }
    if (!CPromptService::ask(m_pFrame, QStringLiteral("是否关闭主程序,启动更新组件?")))
        return;
    // An updater that cannot be started would leave the operator with no program and no
    // update: the program stays open and says so.
    if (!DesktopTools::StartUpdater(folder, WbxConfig::ReadServer(folder))) {
        CPromptService::warn(m_pFrame, QStringLiteral("自动更新程序无法启动,执行失败!"));
        return;
    }
    // As if the operator closed the window: settings and layout are saved on the way.
    m_pFrame->close();
}

void CUpdateCheckCommands::OnTool(int command)
{
    m_pFrame->outputWnd()->AddMessage(DesktopTools::StartTool(command), 1);
}
