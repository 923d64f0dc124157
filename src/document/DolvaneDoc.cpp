/*
 * Holds the program's single waybill document and the commands that act on it: save, save-as,
 * close and the ribbon's paper and offset boxes. A template is opened in steps that outside code
 * calls in turn: the image, the field offsets, then the paper settings from the catalog. Waybill
 * files are read and written through WaybillFile and WaybillSave. Failures go to prompts or to the
 * output pane. Views redraw on contentsChanged. The main frame is looked up each time through
 * CMainFrame::instance() and checked for null.
 */
#include "document/DolvaneDoc.h"

#include "document/WaybillFile.h"
#include "document/WaybillSave.h"
#include "panes/ClassView.h"
#include "panes/FileView.h"
#include "panes/OutputWnd.h"
#include "panes/PropertiesWnd.h"
#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/MainFrame.h"
#include "shell/PromptService.h"
#include "shell/RecentFiles.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateLayout.h"
#include "templates/XmlFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// The filter offered by the Save As dialog.
const QString kFileFilter = QStringLiteral("快递模板 (*.wbx)");

void AddMessage(const QString& text)
{
    // With no main frame the message is dropped.
    if (CMainFrame* frame = CMainFrame::instance())
        frame->outputWnd()->AddMessage(text, 1);
}

} // namespace

CDolvaneDoc::CDolvaneDoc(const QString& programFolder, QObject* parent)
    : QObject(parent), m_strProgramFolder(programFolder)
{
    RegisterCommands();
}

void CDolvaneDoc::RegisterCommands()
{
    CCommandRegistry& reg = Commands();
    reg.setHandler(Cmd::FileSave, this, [this] { OnFileSave(); });
    reg.setHandler(Cmd::FileSaveAs, this, [this] { OnFileSaveAs(); });
    // One document only: closing it leaves the empty waybill of start-up.
    reg.setHandler(Cmd::FileClose, this, [this] { OnNewDocument(); });
    // Only the paper sizes drop commas, so a width typed as "1,200" is read as 1200; the offsets
    // are parsed as typed.
    reg.setHandler(Cmd::PaperWidth, this,
                   [this] { m_nPaperWidth = RibbonNumber(Cmd::PaperWidth, true); });
    reg.setHandler(Cmd::PaperHeight, this,
                   [this] { m_nPaperHeight = RibbonNumber(Cmd::PaperHeight, true); });
    reg.setHandler(Cmd::OffsetY, this, [this] { m_nOffsetY = RibbonNumber(Cmd::OffsetY, false); });
    reg.setHandler(Cmd::OffsetX, this, [this] { m_nOffsetX = RibbonNumber(Cmd::OffsetX, false); });
    reg.setHandler(Cmd::SavePaperSize, this, [this] {
        CMainFrame* frame = CMainFrame::instance();
        // Paper size and offsets are stored in the catalog under m_strImport, and only while a
        // template is open.
        if (frame && frame->m_bTemplateOpen)
            TemplateCatalog::SetPaperSize(m_strProgramFolder, m_strImport, m_nPaperWidth,
                                          m_nPaperHeight);
    });
    reg.setHandler(Cmd::SaveOffsets, this, [this] {
        CMainFrame* frame = CMainFrame::instance();
        if (frame && frame->m_bTemplateOpen)
            TemplateCatalog::SetOffsets(m_strProgramFolder, m_strImport, m_nOffsetX, m_nOffsetY);
    });
}

int CDolvaneDoc::RibbonNumber(int id, bool dropCommas) const
{
    QString text;
    if (CMainFrame* frame = CMainFrame::instance())
        frame->GetRibbonText(id, &text);
    if (dropCommas)
        text.remove(u',');
    return XmlFile::LeadingInt(text);
}

void CDolvaneDoc::LoadTemplateImage(const QString& imagePath)
{
    // Clearing first means a file that fails to load leaves a null image, never the previous
    // template's.
    m_imgBackground = QImage();
    m_imgBackground.load(imagePath);
    m_bPrinted = 0;
    // The view first takes the base name, its fonts and a reset scroll position, and only then is
    // told to redraw.
    emit templateImageLoaded(TemplateLayout::BaseName(m_strImport));
    emit contentsChanged();
}

bool CDolvaneDoc::LoadFieldOffsets()
{
    const QString path = TemplateLayout::CoordinatePath(m_strProgramFolder, m_strLayoutFile);
    // ReadPositions fills m_arrOffsets; on false the caller must stop opening the template.
    if (TemplateLayout::ReadPositions(path, m_arrOffsets))
        return true;
    AddMessage(
        QStringLiteral("坐标文件中的坐标多于模板的控件,多余的坐标未被读取,模板未能完整打开: ") +
        QDir::toNativeSeparators(path));
    return false;
}

void CDolvaneDoc::LoadPaperSettings()
{
    const auto entry = TemplateCatalog::FindByImport(m_strProgramFolder, m_strImport);
    // A template missing from the catalog keeps the current numbers and ribbon text.
    if (!entry)
        return;
    m_nPaperWidth = entry->paperSizeX;
    m_nPaperHeight = entry->paperSizeY;
    m_nOffsetX = entry->offsetX;
    m_nOffsetY = entry->offsetY;
    if (CMainFrame* frame = CMainFrame::instance()) {
        frame->SetRibbonText(Cmd::PaperWidth, QString::number(m_nPaperWidth));
        frame->SetRibbonText(Cmd::PaperHeight, QString::number(m_nPaperHeight));
        // The offsets go to the ribbon in the catalog's own text form, not as formatted numbers.
        frame->SetRibbonText(Cmd::OffsetY, entry->offsetYText);
        frame->SetRibbonText(Cmd::OffsetX, entry->offsetXText);
    }
}

// Identity, recipient and paper numbers stay as they are; OnNewDocument clears those itself.
void CDolvaneDoc::DeleteContents()
{
    m_arrValues.clear();
    m_arrOffsets.clear();
    m_imgBackground = QImage();
}

void CDolvaneDoc::SetPathName(const QString& path)
{
    m_strPathName = path;
    if (CMainFrame* frame = CMainFrame::instance())
        frame->SetDocumentTitle(path.isEmpty() ? QString() : QFileInfo(path).fileName());
    // An empty path clears the title and is not added to the recent files.
    if (!path.isEmpty())
        RecentFiles::Add(path);
}

bool CDolvaneDoc::OnNewDocument()
{
    // Content and path are always cleared, and the result is always true.
    DeleteContents();
    SetPathName({});
    CMainFrame* frame = CMainFrame::instance();
    // The coordinate editor counts as an open template: it ends here with its edits, so a
    // later "保存" cannot write the emptied positions over the template's.
    if (!frame || (!frame->m_bTemplateOpen && !frame->propertiesWnd()->IsDataMode() &&
                   !frame->propertiesWnd()->IsCoordinateMode())) {
        // With no template and no editor open, only a redraw is needed.
        UpdateAllViews();
        return true;
    }
    m_bPrinted = 0;
    m_strImport.clear();
    m_strRecipientName.clear();
    m_strRecipientAddress.clear();
    m_strRecipientPhone.clear();
    m_strTemplateName.clear();
    frame->classView()->Reset();
    frame->propertiesWnd()->ResetForm();
    frame->m_bTemplateOpen = 0;
    // Commands depending on m_bTemplateOpen, such as Save, update their state.
    Commands().refreshStates();
    UpdateAllViews();
    return true;
}

bool CDolvaneDoc::OnOpenDocument(const QString& path)
{
    // The file is read and checked whole before anything is replaced, so a file that cannot
    // be opened leaves the current waybill as it was.
    CMainFrame* frame = CMainFrame::instance();
    const QString shown = QDir::toNativeSeparators(path);
    WaybillData data;
    const WaybillFile::ReadResult read = WaybillFile::ReadFile(path, data);
    // The checks run in order: unreadable file, damaged contents, missing template image. Each one
    // stops before the document is touched.
    if (read == WaybillFile::ReadResult::CannotOpen) {
        CPromptService::warn(frame, QStringLiteral("无法打开文件 %1。").arg(shown));
        return false;
    }
    if (read == WaybillFile::ReadResult::Damaged) {
        CPromptService::warn(frame,
                             QStringLiteral("文件 %1 已损坏或格式不正确,无法读取。").arg(shown));
        return false;
    }
    if (!QFileInfo(TemplateLayout::ImagePath(m_strProgramFolder, data.strImport)).isFile()) {
        CPromptService::warn(frame,
                             QStringLiteral("单据 %1 所用的快递模板“%2”不存在,无法打开此单据。")
                                 .arg(shown, data.strTemplateName));
        return false;
    }
    // Offsets and image are emptied here and not refilled, and the recipient fields keep their
    // previous values.
    DeleteContents();
    m_strImport = data.strImport;
    m_strTemplateName = data.strTemplateName;
    m_nPaperHeight = data.nPaperHeight;
    m_nPaperWidth = data.nPaperWidth;
    m_arrValues = data.arrValues;
    m_bFreshForm = 0;
    if (frame)
        frame->fileView()->OnReopen();
    SetPathName(path);
    return true;
}

bool CDolvaneDoc::OnSaveDocument(const QString& path)
{
    WaybillData data;
    data.strImport = m_strImport;
    data.strTemplateName = m_strTemplateName;
    data.nPaperHeight = m_nPaperHeight;
    data.nPaperWidth = m_nPaperWidth;
    data.arrValues = m_arrValues;
    WaybillRecipient recipient{m_strRecipientName, m_strRecipientPhone, m_strRecipientAddress};
    // An empty path saves a new waybill under the standard name.
    const WaybillSaveResult result =
        path.isEmpty() ? WaybillSave::SaveNewWaybill(m_strProgramFolder, data, recipient,
                                                     m_bPrinted, QDateTime::currentDateTime())
                       : WaybillSave::SaveWaybill(m_strProgramFolder, path, data, recipient,
                                                  m_bPrinted, QDate::currentDate());
    // Only a file that was not written aborts; any other status goes on to report its message and
    // take the path.
    if (result.status == WaybillSaveStatus::FileNotWritten) {
        CPromptService::warn(CMainFrame::instance(), WaybillSave::FailureMessage(result));
        return false;
    }
    // The log's forms of phone and address stay in the document.
    m_strRecipientName = recipient.strName;
    m_strRecipientPhone = recipient.strPhone;
    m_strRecipientAddress = recipient.strAddress;
    AddMessage(result.strMessage);
    // The path comes from the result, so a new waybill takes its generated name in the title and
    // recent files.
    SetPathName(result.strPath);
    return true;
}

void CDolvaneDoc::OnFileSave()
{
    CMainFrame* frame = CMainFrame::instance();
    // Save does nothing without an open template, whereas Save As does not check for one.
    if (!frame || !frame->m_bTemplateOpen)
        return;
    // The properties pane commits before the values are copied into the save data.
    frame->propertiesWnd()->CommitValues();
    OnSaveDocument(m_strPathName);
}

void CDolvaneDoc::OnFileSaveAs()
{
    // An unsaved waybill starts the dialog in the program's UsersData data path.
    const QString start = m_strPathName.isEmpty()
                              ? XmlFile::DataPath(m_strProgramFolder, QStringLiteral("UsersData"))
                              : m_strPathName;
    QString path = CFileDialogService::getSaveFileName(
        CMainFrame::instance(), QStringLiteral("另存为"), start, kFileFilter);
    // A cancelled dialog saves nothing.
    if (path.isEmpty())
        return;
    // "a" becomes "a.wbx", while "a.txt" is kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".wbx");
    OnSaveDocument(path);
}
