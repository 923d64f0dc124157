/*
 * Prints saved waybills without the view: a waybill file is loaded with its template image, field
 * positions, catalog paper size and offset, and template font, then only its text is drawn onto a
 * printer or a PDF file. Both entry points install font substitutions, call LoadWaybill, size the
 * paper through SetPaper (PreparePrinter wraps it for a real printer) and hand the page to
 * PrintPage, which runs the drawing through RunJob. Errors come back as text, and an empty string
 * means success. Notices pass along what the printer choice and the queue check reported, even
 * when printing goes ahead.
 */
#include "document/WaybillPrinting.h"

#include "document/ApplicationPrinter.h"
#include "document/WaybillFile.h"
#include "shell/FontSubstitutions.h"
#include "shell/WbxConfig.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace WaybillPrinting {

// Fails before the paper is touched when no usable printer is chosen or Qt rejects the name; the
// choice's message goes to error on failure and to notice on success.
bool PreparePrinter(QPrinter& printer, const QString& printerName, int paperWidth, int paperHeight,
                    QString* notice, QString* error)
{
    const PrinterChoice choice = ChoosePrinter(printerName, QString(), true);
    if (!choice.usable()) {
        if (error)
            *error = choice.Message();
        return false;
    }
    // Native output must be set here, because RunJob treats only native output as a queued job and
    // checks the queue around it.
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(choice.strName);
    if (!printer.isValid()) {
        if (error)
            *error = QStringLiteral("无法使用打印机“%1”.").arg(choice.strName);
        return false;
    }
    if (notice)
        *notice = choice.Message();
    SetPaper(printer, paperWidth, paperHeight);
    return true;
}

void SetPaper(QPrinter& printer, int paperWidth, int paperHeight)
{
    // Not full page, so the painter's origin is the printable area's corner, where Draw places the
    // offset page.
    printer.setFullPage(false);
    // Negative sizes come only from damaged settings; the paper is then left alone.
    if (paperWidth > 0 && paperHeight > 0) {
        // Tenths of a millimetre, so 2300 × 1270 becomes a 230 × 127 mm page, kept exact instead
        // of snapped to a standard size; portrait keeps width and height unswapped.
        const QPageSize size(QSizeF(paperWidth / 10.0, paperHeight / 10.0), QPageSize::Millimeter,
                             QString(), QPageSize::ExactMatch);
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageSize(size);
    }
    // The origin is the corner of what the printer can reach, not of Qt's default margins.
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
}

bool RunJob(QPrinter& printer, const std::function<void(QPainter&)>& draw, QString* error,
            QString* notice)
{
    const bool queued = printer.outputFormat() == QPrinter::NativeFormat;
    const QString name = printer.printerName();
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (queued) {
        // Qt hands the job over and reports success whatever the print system answers.
        const PrinterQueueState queue = CheckPrinterQueue(name);
        if (!queue.takesJobs())
            return fail(queue.Message());
        if (notice)
            *notice = queue.Message();
    }
    const QString cannot = queued ? QStringLiteral("无法在打印机“%1”上打印.").arg(name)
                                  : QStringLiteral("无法写入 PDF 文件 %1。")
                                        .arg(QDir::toNativeSeparators(printer.outputFileName()));
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(cannot);
    draw(painter);
    if (!painter.end())
        return fail(cannot);
    // Checked only after end, once the job exists, so a submission the print system turned down
    // still counts as a failure.
    if (queued) {
        if (const QString refused = RefusedSubmission(name); !refused.isEmpty())
            return fail(refused);
    }
    return true;
}

int PrintPage(QPrinter& printer, const WaybillPage& page, const WaybillFont& font, QString* error,
              QString* notice)
{
    // Stays −1 unless the drawing ran; on success it is the number of fields drawn, which is 0 for
    // a page without an image, so callers test for ≥ 0.
    int drawn = -1;
    const auto draw = [&](QPainter& painter) {
        // The scale depends on the device: at 1200 dpi, UnitScale gives 1200 × 800 / 96 = 10000,
        // then / 800 = 12.5 pixels per unit.
        WaybillPainter::MapDrawingUnits(painter);
        drawn = WaybillPainter::Draw(painter, page, font, DrawPass::Print);
    };
    return RunJob(printer, draw, error, notice) ? drawn : -1;
}

// Returns empty on success, otherwise a message for the operator; out is written only after every
// check has passed.
QString LoadWaybill(const QString& programFolder, const QString& wbxPath, LoadedWaybill& out)
{
    const QString shown = QDir::toNativeSeparators(wbxPath);
    WaybillData data;
    switch (WaybillFile::ReadFile(wbxPath, data)) {
    case WaybillFile::ReadResult::Ok:
        break;
    case WaybillFile::ReadResult::CannotOpen:
        return QStringLiteral("无法打开文件 %1。").arg(shown);
    case WaybillFile::ReadResult::Damaged:
        return QStringLiteral("文件 %1 不是快递单据或已损坏。").arg(shown);
    }

    // Without its template the waybill would come out as an empty page.
    const QString imagePath = TemplateLayout::ImagePath(programFolder, data.strImport);
    if (data.strImport.isEmpty() || !QFileInfo(imagePath).isFile())
        return QStringLiteral("快递单据 %1 的模板图片 %2 不存在。")
            .arg(shown, QDir::toNativeSeparators(imagePath));
    QImage image(imagePath);
    if (image.isNull())
        return QStringLiteral("模板图片 %1 无法读取。").arg(QDir::toNativeSeparators(imagePath));

    const QString layout = TemplateLayout::LayoutFileName(data.strImport);
    const qsizetype fields =
        TemplateLayout::ReadFieldList(TemplateLayout::ElementPath(programFolder, layout)).size();
    // Two zero entries per field in the layout's list, so a field the coordinate file does not
    // place stays at (0, 0) and Draw skips it.
    QVector<qint32> offsets(2 * fields, 0);
    const QString coordinates = TemplateLayout::CoordinatePath(programFolder, layout);
    if (!TemplateLayout::ReadPositions(coordinates, offsets))
        return QStringLiteral("坐标文件 %1 中的坐标多于模板的控件。")
            .arg(QDir::toNativeSeparators(coordinates));

    out = LoadedWaybill();
    out.page.imgBackground = image;
    out.page.arrValues = data.arrValues;
    out.page.arrOffsets = offsets;
    out.nPaperWidth = data.nPaperWidth;
    out.nPaperHeight = data.nPaperHeight;
    // A catalog entry overrides the file's paper size and supplies the print offset; without one,
    // the file's size stays and the offset is 0.
    if (const auto entry = TemplateCatalog::FindByImport(programFolder, data.strImport)) {
        out.nPaperWidth = entry->paperSizeX;
        out.nPaperHeight = entry->paperSizeY;
        out.page.nOffsetX = entry->offsetX;
        out.page.nOffsetY = entry->offsetY;
    }
    // A template without a font entry keeps the default font from the reset above; the result is
    // not checked.
    FontSettings::Load(programFolder, TemplateLayout::BaseName(data.strImport), out.font);
    return {};
}

} // namespace WaybillPrinting

// printerFault is set only when loading succeeded but choosing or using the printer failed, which
// tells those failures apart from a bad file.
QString PrintWaybillFile(const QString& programFolder, const QString& wbxPath,
                         const QString& printerName, QString* notice, bool* printerFault)
{
    if (printerFault)
        *printerFault = false;
    InstallFontSubstitutions();
    WaybillPrinting::LoadedWaybill waybill;
    const QString error = WaybillPrinting::LoadWaybill(programFolder, wbxPath, waybill);
    if (!error.isEmpty())
        return error;

    // Without a name from the caller, the setup's printer is used; with neither, the empty name
    // goes on to ChoosePrinter.
    QString name = printerName;
    if (name.isEmpty()) {
        if (const auto setup = WbxConfig::ReadSetup(programFolder))
            name = setup->strPrinters;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(wbxPath).fileName());
    QString printerError;
    QString choiceNotice;
    QString queueNotice;
    const bool printed =
        WaybillPrinting::PreparePrinter(printer, name, waybill.nPaperWidth, waybill.nPaperHeight,
                                        &choiceNotice, &printerError) &&
        WaybillPrinting::PrintPage(printer, waybill.page, waybill.font, &printerError,
                                   &queueNotice) >= 0;
    if (notice) {
        // Empty notices are dropped, so the notice holds zero, one or two lines, and it is set
        // even when printing fails.
        QStringList notices{choiceNotice, queueNotice};
        notices.removeAll(QString());
        *notice = notices.join(QLatin1Char('\n'));
    }
    if (printed)
        return {};
    if (printerFault)
        *printerFault = true;
    return printerError;
}

QString PrintWaybillFileToPdf(const QString& programFolder, const QString& wbxPath,
                              const QString& pdfPath)
{
    InstallFontSubstitutions();
    WaybillPrinting::LoadedWaybill waybill;
    const QString error = WaybillPrinting::LoadWaybill(programFolder, wbxPath, waybill);
    if (!error.isEmpty())
        return error;

    // No printer choice or queue check: PdfFormat makes RunJob treat the job as a file write, and
    // no notice is collected.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(wbxPath).fileName());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    WaybillPrinting::SetPaper(printer, waybill.nPaperWidth, waybill.nPaperHeight);
    QString printError;
    if (WaybillPrinting::PrintPage(printer, waybill.page, waybill.font, &printError) < 0)
        return printError;
    return {};
}
