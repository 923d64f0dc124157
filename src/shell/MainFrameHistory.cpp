// The frame's history and batch-printing commands: 32801 (history), 32839 (start the batch),
// 32840 (refresh the lists) and 32838 (close the batch-print tab).

#include "document/DolvaneDoc.h"
#include "document/DolvaneView.h"
#include "document/WaybillPrinting.h"
#include "history/BatchPrint.h"
#include "panes/HistoryLists.h"
#include "panes/OutputWnd.h"
#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/MainFrame.h"
#include "shell/PromptService.h"
#include "shell/ribbon/RibbonBar.h"
#include "shell/ribbon/RibbonCategory.h"
#include "templates/TemplateCatalog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QStatusBar>

namespace {

constexpr int kBatchContext = 1;

} // namespace

void CMainFrame::RegisterHistoryCommands()
{
    CCommandRegistry& reg = Commands();
    reg.setHandler(Cmd::History, this, [this] { OnHistory(); });
    reg.setHandler(Cmd::BatchPrint, this, [this] { OnBatchPrint(); });
    reg.setHandler(Cmd::BatchRefresh, this, [this] {
        m_pOutputWnd->FillPrintedList();
        m_pOutputWnd->FillUnprintedList();
    });
    // Only one context tab exists: hiding it hides them all.
    reg.setHandler(Cmd::BatchCancel, this, [this] { ShowContextCategory(kBatchContext, false); });
}

void CMainFrame::SetOpenDocument(std::function<bool(const QString&)> open)
{
    m_fnOpenDocument = std::move(open);
}

bool CMainFrame::OpenDocumentFile(const QString& path)
{
    return m_fnOpenDocument ? m_fnOpenDocument(path) : m_pDoc->OnOpenDocument(path);
}

QString CMainFrame::PrintWaybillDirect(const QString& path, bool* printerFault)
{
    if (printerFault)
        *printerFault = false;
    // Checked before it is opened, so that a bad waybill in a batch is reported in the message
    // window instead of stopping the batch with a message box.
    WaybillPrinting::LoadedWaybill waybill;
    const QString error = WaybillPrinting::LoadWaybill(m_strProgramFolder, path, waybill);
    if (!error.isEmpty())
        return error;
    if (!OpenDocumentFile(path))
        return QStringLiteral("无法打开单据文件。");
    // The view sets the flag only when the print system took a job with the waybill's text.
    m_pDoc->m_bPrinted = 0;
    // A failure is told here with the waybill's key, not also by the view.
    m_pView->SetFailuresToCaller(true);
    const bool executed = Commands().execute(Cmd::FilePrintDirect);
    m_pView->SetFailuresToCaller(false);
    if (!executed || !m_pDoc->m_bPrinted) {
        const QString printError = m_pView->PrintError();
        if (printError.isEmpty())
            return QStringLiteral("没有可用的打印机,或打印作业没有被接受。");
        if (printerFault)
            *printerFault = true;
        return printError;
    }
    return {};
}

void CMainFrame::OnHistory()
{
    m_pOutputWnd->FillPrintedList();
    m_pOutputWnd->FillUnprintedList();
    OpenBatchTab();
}

void CMainFrame::OpenBatchTab()
{
    const CRibbonCategory* active = m_pRibbon->ActiveCategory();
    const bool alreadyActive = active && active->contextId() == kBatchContext &&
                               m_pRibbon->IsContextCategoryVisible(kBatchContext);
    if (!alreadyActive) {
        ShowContextCategory(kBatchContext, false);
        ShowContextCategory(kBatchContext, true);
        m_pRibbon->update();
    }

    // The templates the catalog shows; the dates and the type keep what they hold.
    auto* templates = qobject_cast<QComboBox*>(m_pRibbon->FindByID(Cmd::BatchTemplate));
    if (!templates)
        return;
    templates->clear();
    templates->addItem(BatchPrint::kAllTemplates);
    templates->addItems(TemplateCatalog::ListVisible(m_strProgramFolder));
    templates->setCurrentIndex(0);
    if (templates->lineEdit())
        templates->lineEdit()->setModified(false);
}

void CMainFrame::OnBatchPrint()
{
    BatchFilter filter;
    if (!GetRibbonText(Cmd::BatchStartDate, &filter.strStartDate) ||
        !GetRibbonText(Cmd::BatchEndDate, &filter.strEndDate) ||
        !GetRibbonText(Cmd::BatchTemplate, &filter.strTemplate) ||
        !GetRibbonText(Cmd::BatchType, &filter.strType))
        return;
    if (filter.strTemplate == BatchPrint::kAllTemplates &&
        CPromptService::ask(this,
                            QStringLiteral("当前模板选择为\"所有模板\",此选择不适合连续进纸打印"
                                           "\n\n点击\"是\"返回重选,点击\"否\"继续操作!")))
        return;

    // Where the batch is, with a button that stops it before the next waybill.
    QProgressDialog progress(this);
    progress.setWindowTitle(QStringLiteral("批量打印"));
    progress.setCancelButtonText(QStringLiteral("停止(&S)"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumWidth(360);
    bool shown = false;
    auto report = [&](int number, int total, const QString& key) {
        if (!shown) {
            progress.setRange(0, total);
            progress.show();
            shown = true;
        }
        const QString where =
            QStringLiteral("正在打印第 %1 / %2 张单据  标识: %3").arg(number).arg(total).arg(key);
        progress.setLabelText(where);
        statusBar()->showMessage(where);
        progress.setValue(number - 1);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    auto addMessage = [this](const QString& text) { m_pOutputWnd->AddMessage(text, 1); };
    auto print = [this](const QString& path) {
        bool printerFault = false;
        QString error = PrintWaybillDirect(path, &printerFault);
        return BatchPrint::PrintAttempt(std::move(error), printerFault);
    };
    const BatchResult result =
        BatchPrint::RunBatch(m_strProgramFolder, filter, print, addMessage, report);
    progress.close();
    statusBar()->clearMessage();

    if (!result.bFilterOk)
        return;
    if (!result.bLogUnreadable) {
        const QString printed = QString::number(result.printed.size());
        addMessage(result.bStopped || result.bPrinterFault
                       ? QStringLiteral("批量打印已停止,打印了 %1 / %2 张单据.")
                             .arg(printed)
                             .arg(result.nSelected)
                       : QStringLiteral("批量打印结束,打印了 %1 张单据.").arg(printed));
    }
    // A stopped batch keeps the tab open, to go on from where it stopped.
    if (!result.bStopped && !result.bPrinterFault)
        ShowContextCategory(kBatchContext, false);
}
