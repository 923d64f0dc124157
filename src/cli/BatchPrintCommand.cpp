// dolvane-cli batch-print --from DATE --to DATE [--template NAME] [--type 0|1|2]
//                         [--printer NAME | --pdf OUT.pdf]
// The window's batch printing without a window: the same selection from the print log, one
// job per waybill (or one PDF file with a page per waybill), and the printed records marked.
// A JSON summary goes to standard output, errors to standard error.

#include "cli/CliCommand.h"
#include "document/WaybillPainter.h"
#include "document/WaybillPrinting.h"
#include "history/BatchPrint.h"
#include "shell/FontSubstitutions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPrinter>
#include <filesystem>
#include <memory>

namespace {

const char kUsage[] = "batch-print --from DATE --to DATE [--template NAME] [--type 0|1|2] "
                      "[--printer NAME | --pdf OUT.pdf]";

// Every waybill of the batch as one page of a PDF file, each page of its template's paper.
// The file appears under its name only once it is complete.
class CPdfBatch
{
public:
    CPdfBatch(QString programFolder, const QString& pdfPath)
        : m_strProgramFolder(std::move(programFolder)), m_strPath(pdfPath),
          m_strTemp(pdfPath + QStringLiteral(".part"))
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(m_strTemp);
        m_printer.setDocName(QFileInfo(pdfPath).completeBaseName());
    }
    ~CPdfBatch()
    {
        if (m_painter.isActive())
            m_painter.end();
        QFile::remove(m_strTemp);
    }

    QString AddPage(const QString& wbxPath)
    {
        WaybillPrinting::LoadedWaybill waybill;
        const QString error = WaybillPrinting::LoadWaybill(m_strProgramFolder, wbxPath, waybill);
        if (!error.isEmpty())
            return error;
        // The paper is set before the page it applies to begins.
        WaybillPrinting::SetPaper(m_printer, waybill.nPaperWidth, waybill.nPaperHeight);
        if (!m_painter.isActive()) {
            if (!m_painter.begin(&m_printer))
                return QStringLiteral("无法写入 PDF 文件 %1。")
                    .arg(QDir::toNativeSeparators(m_strPath));
        } else if (!m_printer.newPage()) {
            return QStringLiteral("无法写入 PDF 文件 %1。")
                .arg(QDir::toNativeSeparators(m_strPath));
        }
        m_painter.save();
        WaybillPainter::MapDrawingUnits(m_painter);
        WaybillPainter::Draw(m_painter, waybill.page, waybill.font, DrawPass::Print);
        m_painter.restore();
        return {};
    }

    // Ends the file and gives it its name; an error text, empty on success (also when no
    // page was added and no file written).
    QString Finish()
    {
        if (!m_painter.isActive())
            return {};
        const bool ended = m_painter.end();
        std::error_code error;
        if (ended)
            std::filesystem::rename(QFile::encodeName(m_strTemp).toStdString(),
                                    QFile::encodeName(m_strPath).toStdString(), error);
        if (!ended || error)
            return QStringLiteral("无法写入 PDF 文件 %1。")
                .arg(QDir::toNativeSeparators(m_strPath));
        return {};
    }

private:
    QString m_strProgramFolder;
    QString m_strPath;
    QString m_strTemp;
    QPrinter m_printer{QPrinter::HighResolution};
    QPainter m_painter;
};

int Usage()
{
    CliErr(QStringLiteral("usage: dolvane-cli %1\n").arg(QString::fromUtf8(kUsage)));
    return 2;
}

int BatchPrintCommand(const CliContext& ctx)
{
    BatchFilter filter;
    filter.strTemplate = BatchPrint::kAllTemplates;
    filter.strType = QStringLiteral("未打印单据");
    QString printer;
    QString pdf;
    bool hasFrom = false, hasTo = false, hasPrinter = false;
    const QStringList& args = ctx.args;
    for (int i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return Usage();
        const QString& option = args[i];
        const QString& value = args[i + 1];
        if (option == QLatin1String("--from")) {
            filter.strStartDate = value;
            hasFrom = true;
        } else if (option == QLatin1String("--to")) {
            filter.strEndDate = value;
            hasTo = true;
        } else if (option == QLatin1String("--template")) {
            filter.strTemplate = value;
        } else if (option == QLatin1String("--type")) {
            static const QStringList types = {QStringLiteral("未打印单据"),
                                              QStringLiteral("已打印单据"),
                                              QStringLiteral("全部单据")};
            bool ok = false;
            const int type = value.toInt(&ok);
            if (!ok || type < 0 || type > 2)
                return Usage();
            filter.strType = types[type];
        } else if (option == QLatin1String("--printer")) {
            printer = value;
            hasPrinter = true;
        } else if (option == QLatin1String("--pdf") && !value.isEmpty()) {
            pdf = value;
        } else {
            return Usage();
        }
    }
    if (!hasFrom || !hasTo || (hasPrinter && !pdf.isEmpty()))
        return Usage();

    InstallFontSubstitutions();
    std::unique_ptr<CPdfBatch> pdfBatch;
    BatchPrint::PrintWaybill print;
    QStringList notices; // each told once: a stopped queue would repeat on every waybill
    BatchPrint::Options options;
    if (!pdf.isEmpty()) {
        pdfBatch = std::make_unique<CPdfBatch>(ctx.programFolder, pdf);
        print = [&](const QString& path) { return pdfBatch->AddPage(path); };
        // The pages are printed only when the file is complete: they are marked then.
        options.bMark = false;
    } else {
        // The named printer, else the configured one, else the system default.
        print = [&](const QString& path) {
            QString notice;
            bool printerFault = false;
            QString error =
                PrintWaybillFile(ctx.programFolder, path, printer, &notice, &printerFault);
            for (const QString& line : notice.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (!notices.contains(line))
                    notices << line;
            return BatchPrint::PrintAttempt(std::move(error), printerFault);
        };
    }

    QStringList errors;
    const BatchResult result = BatchPrint::RunBatch(
        ctx.programFolder, filter, print, [&](const QString& message) { errors << message; }, {},
        options);
    if (!result.bFilterOk || result.bLogUnreadable) {
        for (const QString& error : errors)
            CliErr(QStringLiteral("dolvane-cli: %1\n").arg(error));
        return 1;
    }

    QList<BatchItem> printed = result.printed;
    if (pdfBatch) {
        if (const QString error = pdfBatch->Finish(); !error.isEmpty()) {
            errors << error;
            printed.clear();
        } else {
            QList<PrintLog::RecordRef> refs;
            for (const BatchItem& item : printed)
                refs.append(item.ref);
            if (!refs.isEmpty() && !PrintLog::MarkPrinted(ctx.programFolder, refs))
                errors << QStringLiteral("单据记录文件无法写入,%1 张已打印的单据未能标为已打印.")
                              .arg(refs.size());
        }
    }

    QJsonArray printedKeys;
    for (const BatchItem& item : printed)
        printedKeys.append(item.ref.strKey);
    QJsonArray skipped;
    for (const BatchSkipped& s : result.skipped)
        skipped.append(QJsonObject{{QStringLiteral("key"), s.strKey},
                                   {QStringLiteral("reason"), s.strReason},
                                   {QStringLiteral("message"), s.strMessage}});
    QJsonObject summary{{QStringLiteral("selected"), result.nSelected},
                        {QStringLiteral("printed"), printedKeys},
                        {QStringLiteral("skipped"), skipped}};
    if (pdfBatch)
        summary.insert(QStringLiteral("pdf"), printed.isEmpty()
                                                  ? QJsonValue()
                                                  : QJsonValue(QFileInfo(pdf).absoluteFilePath()));
    CliOut(QString::fromUtf8(QJsonDocument(summary).toJson()));
    for (const QString& notice : notices)
        CliErr(QStringLiteral("dolvane-cli: %1\n").arg(notice));
    for (const QString& error : errors)
        CliErr(QStringLiteral("dolvane-cli: %1\n").arg(error));
    return errors.isEmpty() ? 0 : 1;
}

} // namespace

DOLVANE_CLI_COMMAND("batch-print", kUsage, BatchPrintCommand);
