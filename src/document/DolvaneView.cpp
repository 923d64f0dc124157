/*
 * Shows the waybill on a scroll area, drawn through WaybillPainter in drawing units scaled by the
 * screen's dpi. Mouse and key events go first to its CCoordinateDrag and reach the scroll area
 * only when that does not use them. The document's templateImageLoaded signal loads the template's
 * font settings and resets scrolling, and contentsChanged recomputes the scroll range and
 * repaints. Print, direct print, preview and print setup take their printer and paper from
 * CApplicationPrinter and print through WaybillPrinting::PrintPage. Their failures go to a message
 * box, or to the output pane for direct prints. Font commands change m_font, which is written to
 * the template's font file only by Font Save.
 */
#include "document/DolvaneView.h"

#include "document/ApplicationPrinter.h"
#include "document/CoordinateDrag.h"
#include "document/DolvaneDoc.h"
#include "document/WaybillPrinting.h"
#include "panes/OutputWnd.h"
#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/MainFrame.h"
#include "shell/PrintDialogs.h"
#include "shell/PromptService.h"
#include "shell/ribbon/RibbonBar.h"
#include "templates/XmlFile.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// The preview dialog's answer when the operator asks to print from it.
constexpr int kPrintFromPreview = 2;

void AddMessage(const QString& text)
{
    CMainFrame* frame = CMainFrame::instance();
    if (frame && frame->outputWnd())
        frame->outputWnd()->AddMessage(text, 1);
}

} // namespace

CDolvaneView::CDolvaneView(CDolvaneDoc* doc, CApplicationPrinter* printer, QWidget* parent)
    : QAbstractScrollArea(parent), m_pDoc(doc), m_pPrinter(printer),
      m_pDrag(new CCoordinateDrag(this))
{
    // Tracking delivers moves with no button held, needed for hover outlines and the status
    // coordinates.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    // Without a document nothing is connected, and the page drawn is empty.
    if (m_pDoc) {
        connect(m_pDoc, &CDolvaneDoc::templateImageLoaded, this, [this](const QString& baseName) {
            // The base name is stored first because LoadFontSettings reads it.
            m_strTemplateBase = baseName;
            LoadFontSettings();
            OnInitialUpdate();
        });
        // A new document releases the image: the range follows whatever is drawn now.
        connect(m_pDoc, &CDolvaneDoc::contentsChanged, this, [this] {
            UpdateScrollRange();
            viewport()->update();
        });
    }
    RegisterCommands();
    // With no image yet the range covers a default of 100 by 100 pixels.
    UpdateScrollRange();
}

CDolvaneView::~CDolvaneView()
{
    // The registry drops this view's handlers so it never calls into a destroyed view.
    Commands().removeOwner(this);
}

void CDolvaneView::RegisterCommands()
{
    CCommandRegistry& reg = Commands();
    reg.setHandler(Cmd::FilePrint, this, [this] { OnFilePrint(); });
    reg.setHandler(Cmd::FilePrintDirect, this, [this] { OnFilePrintDirect(); });
    reg.setHandler(Cmd::FilePrintPreview, this, [this] { OnFilePrintPreview(); });

    reg.setHandler(Cmd::FontName, this, [this] { OnFontName(); });
    reg.setHandler(Cmd::FontSize, this, [this] { OnFontSize(); });
    reg.setHandler(Cmd::FontBold, this, [this] { OnFontBold(); });
    reg.setHandler(Cmd::FontItalic, this, [this] { OnFontItalic(); });
    reg.setHandler(Cmd::FontUnderline, this, [this] { OnFontUnderline(); });
    reg.setHandler(Cmd::FontStrikeOut, this, [this] { OnFontStrikeOut(); });
    reg.setHandler(Cmd::FontColour, this, [this] { OnFontColour(); });
    reg.setHandler(Cmd::FontSave, this, [this] { OnFontSave(); });
    reg.setHandler(Cmd::FontDefault, this, [this] { OnFontDefault(); });

    for (int id : {Cmd::FontBold, Cmd::FontItalic, Cmd::FontUnderline, Cmd::FontStrikeOut})
        reg.setCheckable(id);
    // Bold shows its mark for 700 and none for 0; any other weight leaves the mark as it is.
    reg.setUpdateHandler(Cmd::FontBold, this, [this](CCmdUI& ui) {
        if (m_font.nWeight == 700 || m_font.nWeight == 0)
            ui.checked = m_font.nWeight == 700;
    });
    reg.setUpdateHandler(Cmd::FontItalic, this,
                         [this](CCmdUI& ui) { ui.checked = m_font.nItalic == 1; });
    reg.setUpdateHandler(Cmd::FontUnderline, this,
                         [this](CCmdUI& ui) { ui.checked = m_font.nUnderline == 1; });
    reg.setUpdateHandler(Cmd::FontStrikeOut, this,
                         [this](CCmdUI& ui) { ui.checked = m_font.nStrikeOut == 1; });
}

WaybillPage CDolvaneView::CurrentPage() const
{
    // Built anew for every paint and print, so it shows the document as it is at that moment;
    // paper size is not part of it.
    WaybillPage page;
    if (!m_pDoc)
        return page;
    page.imgBackground = m_pDoc->m_imgBackground;
    page.arrValues = m_pDoc->m_arrValues;
    page.arrOffsets = m_pDoc->m_arrOffsets;
    page.nOffsetX = m_pDoc->m_nOffsetX;
    page.nOffsetY = m_pDoc->m_nOffsetY;
    return page;
}

// Screen

qreal CDolvaneView::UnitScaleX() const
{
    // The pixels per drawing unit at this dpi, used by the scroll range and ToDrawingUnits.
    return WaybillPainter::UnitScale(viewport()->logicalDpiX());
}

qreal CDolvaneView::UnitScaleY() const
{
    return WaybillPainter::UnitScale(viewport()->logicalDpiY());
}

void CDolvaneView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // The scroll offset is applied in screen pixels before the drawing-unit mapping, and the drag
    // outlines are painted last with the same mapping.
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    WaybillPainter::MapDrawingUnits(painter);
    WaybillPainter::Draw(painter, CurrentPage(), m_font, DrawPass::Screen);
    m_pDrag->Paint(painter);
}

QPointF CDolvaneView::ToDrawingUnits(QPointF viewportPos) const
{
    // The reverse of the paint mapping: scroll 40, mouse x 60 and scale 1.25 give (60 + 40) / 1.25
    // = 80 units.
    return QPointF((viewportPos.x() + horizontalScrollBar()->value()) / UnitScaleX(),
                   (viewportPos.y() + verticalScrollBar()->value()) / UnitScaleY());
}

void CDolvaneView::OnInitialUpdate()
{
    // A newly loaded template starts at the top-left corner.
    UpdateScrollRange();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void CDolvaneView::UpdateScrollRange()
{
    // The range covers the image as drawn, so on a screen of more than 96 dpi the whole
    // form can still be scrolled into sight.
    QSizeF content(100, 100);
    if (m_pDoc && !m_pDoc->m_imgBackground.isNull())
        content = QSizeF(m_pDoc->m_imgBackground.width() * UnitScaleX(),
                         m_pDoc->m_imgBackground.height() * UnitScaleY());
    const QSize area = viewport()->size();
    // An image 800 wide at scale 1.25 is 1000 pixels; in a 600-pixel viewport the bar runs 0..400.
    horizontalScrollBar()->setRange(0, qMax(0, qCeil(content.width()) - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, qMax(0, qCeil(content.height()) - area.height()));
    verticalScrollBar()->setPageStep(area.height());
}

void CDolvaneView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void CDolvaneView::mouseMoveEvent(QMouseEvent* event)
{
    if (CMainFrame* frame = CMainFrame::instance()) {
        const QPoint pos = event->position().toPoint();
        // These are content pixels, not drawing units, and they are shown even when the editor is
        // off.
        frame->SetPaneText(Cmd::StatusCoordinates,
                           QStringLiteral("X:%1 Y:%2")
                               .arg(pos.x() + horizontalScrollBar()->value())
                               .arg(pos.y() + verticalScrollBar()->value()));
    }
    // MouseMove always returns false, so the scroll area sees every move.
    if (!m_pDrag->MouseMove(event))
        QAbstractScrollArea::mouseMoveEvent(event);
}

void CDolvaneView::mousePressEvent(QMouseEvent* event)
{
    if (!m_pDrag->MousePress(event))
        QAbstractScrollArea::mousePressEvent(event);
}

void CDolvaneView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pDrag->MouseRelease(event))
        QAbstractScrollArea::mouseReleaseEvent(event);
}

void CDolvaneView::keyPressEvent(QKeyEvent* event)
{
    if (!m_pDrag->KeyPress(event))
        QAbstractScrollArea::keyPressEvent(event);
}

// Printing

PrinterChoice CDolvaneView::PreparePrinting(bool direct) const
{
    CMainFrame* frame = CMainFrame::instance();
    const QString configured = frame ? frame->m_strPrinter : QString();
    // Without a document the paper size passed is 0 by 0.
    return m_pPrinter->Prepare(configured, m_pDoc ? m_pDoc->m_nPaperWidth : 0,
                               m_pDoc ? m_pDoc->m_nPaperHeight : 0, direct);
}

void CDolvaneView::AcceptPrintDialog() const
{
    m_pPrinter->Accept(m_pDoc ? m_pDoc->m_nPaperWidth : 0, m_pDoc ? m_pDoc->m_nPaperHeight : 0);
}

void CDolvaneView::Report(const QString& text, bool direct) const
{
    if (direct)
        AddMessage(text);
    else
        CPromptService::warn(window(), text);
}

void CDolvaneView::Print(bool direct)
{
    QPrinter& printer = m_pPrinter->printer();
    // The job's title in the printer queue: the waybill's file, else its template.
    QString title = m_pDoc ? QFileInfo(m_pDoc->GetPathName()).fileName() : QString();
    if (title.isEmpty() && m_pDoc)
        title = m_pDoc->m_strTemplateName;
    printer.setDocName(title.isEmpty() ? QStringLiteral("Dolvane") : title);
    // Cleared before each job, so an old error is never reported again.
    m_strPrintError.clear();
    QString notice;
    const int drawn =
        WaybillPrinting::PrintPage(printer, CurrentPage(), m_font, &m_strPrintError, &notice);
    // A stopped queue is told once while it stays stopped, not once per waybill of a batch.
    if (!notice.isEmpty() && notice != m_strStoppedTold)
        AddMessage(notice);
    // Storing the notice every time, including an empty one, makes a queue that stops again later
    // be told anew.
    m_strStoppedTold = notice;
    if (drawn < 0) {
        // Only a direct print with m_bFailuresToCaller set stays silent, leaving the text in
        // m_strPrintError.
        if (!(direct && m_bFailuresToCaller))
            Report(m_strPrintError, direct);
        return;
    }
    // Only a job that put at least one field on paper counts as printed.
    if (drawn > 0 && m_pDoc)
        m_pDoc->m_bPrinted = 1;
}

void CDolvaneView::OnFilePrint()
{
    // The dialog starts at the printer the job would go to, on the template's paper; with
    // none chosen and no default the operator picks one there.
    const PrinterChoice choice = PreparePrinting(false);
    // Only an unchosen printer goes on to the dialog; any other unusable choice is reported and
    // ends here.
    if (!choice.usable() && choice.source != PrinterChoice::Source::Unchosen) {
        Report(choice.Message(), false);
        return;
    }
    if (!PrintDialogs::ExecPrintDialog(m_pPrinter->printer(), this))
        return;
    // Accepting after the dialog hands the document's paper size to the printer object.
    AcceptPrintDialog();
    Print(false);
}

void CDolvaneView::OnFilePrintDirect()
{
    const PrinterChoice choice = PreparePrinting(true);
    if (choice.usable()) {
        // The printer taken in place of a chosen one is told whatever becomes of the job.
        if (!choice.Message().isEmpty())
            Report(choice.Message(), true);
        Print(true);
        return;
    }
    // The failure text is kept whether or not it is shown.
    m_strPrintError = choice.Message();
    if (!m_bFailuresToCaller)
        Report(m_strPrintError, true);
}

void CDolvaneView::OnFilePrintPreview()
{
    const PrinterChoice choice = PreparePrinting(false);
    if (!choice.usable()) {
        // The same rule as for printing, but the dialog opens only when no printer is chosen.
        if (choice.source != PrinterChoice::Source::Unchosen) {
            Report(choice.Message(), false);
            return;
        }
        // The preview needs a printer's page: the operator chooses one first.
        if (!PrintDialogs::ExecPrintDialog(m_pPrinter->printer(), this))
            return;
        AcceptPrintDialog();
    }
    QPrinter& printer = m_pPrinter->printer();

    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolBar = new QToolBar(&dialog);
    auto* preview = new QPrintPreviewWidget(&printer, &dialog);
    layout->addWidget(toolBar);
    layout->addWidget(preview);

    QAction* print = toolBar->addAction(QIcon::fromTheme(QStringLiteral("document-print")),
                                        QStringLiteral("打印(&P)..."));
    print->setShortcut(QKeySequence::Print);
    // Ending with this code makes the print dialog open only after the preview is closed and
    // preview mode is off.
    connect(print, &QAction::triggered, &dialog, [&dialog] { dialog.done(kPrintFromPreview); });
    toolBar->addSeparator();
    toolBar->addAction(QIcon::fromTheme(QStringLiteral("zoom-in")), QStringLiteral("放大"), preview,
                       [preview] { preview->zoomIn(); });
    toolBar->addAction(QIcon::fromTheme(QStringLiteral("zoom-out")), QStringLiteral("缩小"),
                       preview, [preview] { preview->zoomOut(); });
    toolBar->addAction(QIcon::fromTheme(QStringLiteral("zoom-fit-best")), QStringLiteral("整页"),
                       preview, [preview] { preview->fitInView(); });
    toolBar->addSeparator();
    QAction* close = toolBar->addAction(QIcon::fromTheme(QStringLiteral("window-close")),
                                        QStringLiteral("关闭预览(&C)"));
    connect(close, &QAction::triggered, &dialog, &QDialog::reject);

    // The preview shows the image and the text as they meet on the form in the printer.
    connect(preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* target) {
        QPainter painter(target);
        WaybillPainter::MapDrawingUnits(painter);
        // The Preview pass, not the Screen pass used in paintEvent.
        WaybillPainter::Draw(painter, CurrentPage(), m_font, DrawPass::Preview);
    });

    CMainFrame* frame = CMainFrame::instance();
    // Preview mode is switched off after the dialog, whatever its result.
    if (frame)
        frame->SetPrintPreview(true);
    const QSize avail = window()->size();
    // A window of 1000 by 700 gives 800 by 560; the minimum is 640 by 480.
    dialog.resize(qMax(640, avail.width() * 4 / 5), qMax(480, avail.height() * 4 / 5));
    const int result = PrintDialogs::Exec(dialog, printer, QDialog::Rejected);
    if (frame)
        frame->SetPrintPreview(false);
    // Printing from the preview is a real print: text only, with the print dialog.
    if (result == kPrintFromPreview)
        OnFilePrint();
}

void CDolvaneView::OnFilePrintSetup()
{
    CMainFrame* frame = CMainFrame::instance();
    const QString configured = frame ? frame->m_strPrinter : QString();
    const PrinterChoice choice = PreparePrinting(false);
    // Setup is refused only when there is no printer at all; other unusable choices still open it.
    if (choice.source == PrinterChoice::Source::NoPrinter) {
        Report(choice.Message(), false);
        return;
    }
    if (PrintDialogs::ExecPrintSetup(m_pPrinter->printer(), configured, window()))
        AcceptPrintDialog();
}

// Font settings

void CDolvaneView::LoadFontSettings()
{
    // Without a document m_font stays as it is but is still shown on the ribbon.
    if (m_pDoc)
        FontSettings::Load(m_pDoc->programFolder(), m_strTemplateBase, m_font);
    ShowFontOnRibbon();
    viewport()->update();
}

void CDolvaneView::ShowFontOnRibbon() const
{
    CMainFrame* frame = CMainFrame::instance();
    if (!frame || !frame->ribbon())
        return;
    CRibbonBar* ribbon = frame->ribbon();
    ribbon->SelectElementItem(Cmd::FontName, m_font.strFaceName);
    // The size box shows the size converted from the stored height.
    ribbon->SelectElementItem(Cmd::FontSize,
                              QString::number(FontSettings::SizeFromHeight(m_font.nHeight)));
    ribbon->SetElementColour(Cmd::FontColour, WaybillPainter::ColorFromRef(m_font.nColor));
}

void CDolvaneView::OnFontName()
{
    CMainFrame* frame = CMainFrame::instance();
    QString face;
    // The font changes only when the ribbon supplies a text.
    if (frame && frame->GetRibbonText(Cmd::FontName, &face)) {
        m_font.strFaceName = face;
        viewport()->update();
    }
}

void CDolvaneView::OnFontSize()
{
    CMainFrame* frame = CMainFrame::instance();
    QString size;
    if (frame && frame->GetRibbonText(Cmd::FontSize, &size)) {
        m_font.nHeight = FontSettings::HeightFromSize(XmlFile::LeadingInt(size));
        viewport()->update();
    }
}

void CDolvaneView::OnFontBold()
{
    // Only 0 and 700 toggle; a weight such as 400 stays 400, as the update handler expects.
    if (m_font.nWeight == 0)
        m_font.nWeight = 700;
    else if (m_font.nWeight == 700)
        m_font.nWeight = 0;
    viewport()->update();
}

void CDolvaneView::OnFontItalic()
{
    // Any value other than 1 becomes 1, so 2 turns into 1.
    m_font.nItalic = m_font.nItalic == 1 ? 0 : 1;
    viewport()->update();
}

void CDolvaneView::OnFontUnderline()
{
    m_font.nUnderline = m_font.nUnderline == 1 ? 0 : 1;
    viewport()->update();
}

void CDolvaneView::OnFontStrikeOut()
{
    m_font.nStrikeOut = m_font.nStrikeOut == 1 ? 0 : 1;
    viewport()->update();
}

void CDolvaneView::OnFontColour()
{
    CMainFrame* frame = CMainFrame::instance();
    QColor colour;
    if (frame && frame->GetRibbonColour(Cmd::FontColour, &colour)) {
        m_font.nColor = WaybillPainter::RefFromColor(colour);
        viewport()->update();
    }
}

void CDolvaneView::OnFontSave()
{
    CMainFrame* frame = CMainFrame::instance();
    // Font settings are kept per template, so a template must be open.
    if (!frame || !frame->m_bTemplateOpen) {
        AddMessage(QStringLiteral("当前没有已打开的快递模板,保存字体设置失败!"));
        return;
    }
    if (m_pDoc && !FontSettings::Save(m_pDoc->programFolder(), m_strTemplateBase, m_font)) {
        // Nothing was written: the file is missing, damaged or has no entry for the template.
        AddMessage(QStringLiteral("字体设置文件 FontConfig.xml 中没有当前模板的设置或无法写入,"
                                  "字体设置未保存."));
    }
}

void CDolvaneView::OnFontDefault()
{
    // The default's 11 points is the size box's fourth entry.
    m_font = WaybillFont();
    // The defaults are only shown and drawn; they reach the file only through Font Save.
    ShowFontOnRibbon();
    viewport()->update();
}
