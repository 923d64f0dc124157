/*
 * Registers the two calibration commands and their update handlers with the command registry on
 * construction, and removes them on destruction. Printing prepares the application printer for the
 * document's paper size, lets the user confirm it in the print dialog, then builds the sheet from
 * the document's offsets, the layout's field labels and the page size in millimetres. The
 * millimetre command shows a dialog seeded with the current offset and saves the accepted value to
 * the template catalog before copying it into the document, the ribbon and the views.
 */
#include "shell/CalibrationCommands.h"

#include "document/ApplicationPrinter.h"
#include "document/CalibrationSheet.h"
#include "document/DolvaneDoc.h"
#include "panes/OutputWnd.h"
#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/MainFrame.h"
#include "shell/OffsetFromMillimetresDlg.h"
#include "shell/PrintDialogs.h"
#include "shell/PromptService.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateLayout.h"

#include <QPrinter>

CCalibrationCommands::CCalibrationCommands(CMainFrame* frame, CDolvaneDoc* doc,
                                           CApplicationPrinter* printer)
    : QObject(frame), m_pFrame(frame), m_pDoc(doc), m_pPrinter(printer)
{
    CCommandRegistry& reg = Commands();
    reg.setHandler(Cmd::PrintCalibrationSheet, this, [this] { OnPrintCalibrationSheet(); });
    reg.setHandler(Cmd::OffsetFromMillimetres, this, [this] { OnOffsetFromMillimetres(); });
    // The sheet can be printed while positions are being edited; the offset is saved like
    // "整体偏移", only while the waybill can be edited.
    reg.setUpdateHandler(Cmd::PrintCalibrationSheet, this,
                         [this](CCmdUI& ui) { ui.enabled = HasTemplate(); });
    reg.setUpdateHandler(Cmd::OffsetFromMillimetres, this, [this](CCmdUI& ui) {
        ui.enabled = HasTemplate() && m_pFrame->m_bTemplateOpen;
    });
}

CCalibrationCommands::~CCalibrationCommands()
{
    // Drops both registrations at once rather than waiting for the registry to find the owner's
    // QPointer null.
    Commands().removeOwner(this);
}

bool CCalibrationCommands::HasTemplate() const
{
    // Both a loaded background image and an import path are required; if either is missing, both
    // commands are disabled.
    return !m_pDoc->m_imgBackground.isNull() && !m_pDoc->m_strImport.isEmpty();
}

void CCalibrationCommands::OnPrintCalibrationSheet()
{
    if (!HasTemplate())
        return;
    const int width = m_pDoc->m_nPaperWidth;
    const int height = m_pDoc->m_nPaperHeight;
    const PrinterChoice choice = m_pPrinter->Prepare(m_pFrame->m_strPrinter, width, height, false);
    // An unchosen printer does not stop printing, because the print dialog below still lets the
    // user pick one. Any other unusable choice is reported, and the command ends.
    if (!choice.usable() && choice.source != PrinterChoice::Source::Unchosen) {
        CPromptService::warn(m_pFrame, choice.Message());
        return;
    }
    QPrinter& printer = m_pPrinter->printer();
    if (!PrintDialogs::ExecPrintDialog(printer, m_pFrame))
        return;
    // Runs only after the dialog is accepted, with the same paper size that was given to Prepare.
    m_pPrinter->Accept(width, height);

    WaybillPage page;
    page.arrOffsets = m_pDoc->m_arrOffsets;
    page.nOffsetX = m_pDoc->m_nOffsetX;
    page.nOffsetY = m_pDoc->m_nOffsetY;
    QStringList labels;
    const QString element =
        TemplateLayout::ElementPath(m_pDoc->programFolder(), m_pDoc->m_strLayoutFile);
    // One label per field of the layout's element file, in the order ReadFieldList returns them.
    for (const TemplateField& field : TemplateLayout::ReadFieldList(element))
        labels << field.label;

    CalibrationSheet::Sheet sheet;
    sheet.marks = CalibrationSheet::MarksOf(page, labels);
    // The title gives the full page rectangle in millimetres, one decimal each, as the print
    // dialog left the printer.
    const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    sheet.strTitle = QStringLiteral("校准页  %1  整体偏移 %2, %3  纸张 %4 × %5 毫米")
                         .arg(m_pDoc->m_strTemplateName)
                         .arg(page.nOffsetX)
                         .arg(page.nOffsetY)
                         .arg(mm.width(), 0, 'f', 1)
                         .arg(mm.height(), 0, 'f', 1);
    printer.setDocName(QStringLiteral("校准页 ") + TemplateLayout::BaseName(m_pDoc->m_strImport));
    QString error;
    QString notice;
    // A failure shows the error as a warning. A success that carries a notice writes it to the
    // output pane at level 1.
    if (!CalibrationSheet::Print(printer, sheet, &error, &notice))
        CPromptService::warn(m_pFrame, error);
    else if (!notice.isEmpty())
        m_pFrame->outputWnd()->AddMessage(notice, 1);
}

void CCalibrationCommands::OnOffsetFromMillimetres()
{
    if (!HasTemplate() || !m_pFrame->m_bTemplateOpen)
        return;
    COffsetFromMillimetresDlg dialog(QPoint(m_pDoc->m_nOffsetX, m_pDoc->m_nOffsetY), m_pFrame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QPoint offset = dialog.NewOffset();
    // An offset beyond the dialog's limit on either axis is dropped without a message, and nothing
    // is saved.
    if (qAbs(offset.x()) > dialog.kOffsetLimit || qAbs(offset.y()) > dialog.kOffsetLimit)
        return;
    // The catalog is written first, so a failed write leaves the document, ribbon and views on the
    // old offset.
    if (!TemplateCatalog::SetOffsets(m_pDoc->programFolder(), m_pDoc->m_strImport, offset.x(),
                                     offset.y())) {
        CPromptService::warn(m_pFrame, QStringLiteral("快递模板目录 ExpressCompany.xml 无法写入,"
                                                      "整体偏移未保存."));
        return;
    }
    m_pDoc->m_nOffsetX = offset.x();
    m_pDoc->m_nOffsetY = offset.y();
    m_pFrame->SetRibbonText(Cmd::OffsetX, QString::number(offset.x()));
    m_pFrame->SetRibbonText(Cmd::OffsetY, QString::number(offset.y()));
    m_pDoc->UpdateAllViews();
}
