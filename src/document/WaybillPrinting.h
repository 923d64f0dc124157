#pragma once

#include "document/WaybillPainter.h"

#include <QString>
#include <functional>

class QPainter;
class QPrinter;

// Printing a waybill on CUPS through QPrinter: printer choice, the template's paper, one page.
namespace WaybillPrinting {

// Selects the named printer, or the system default when the name is empty (the first
// installed printer when there is no default, with a notice saying so), and the paper.
// False when no such printer can be had: printing is then cancelled, and `error` says why.
bool PreparePrinter(QPrinter& printer, const QString& printerName, int paperWidth, int paperHeight,
                    QString* notice = nullptr, QString* error = nullptr);

// A custom paper of width × length tenths of a millimetre when both are non-zero (the
// printer's own paper otherwise); positions are measured from the printable area's corner,
// the printer's smallest margins.
void SetPaper(QPrinter& printer, int paperWidth, int paperHeight);

// One page as one job: on a printer its queue is asked first (a stopped queue holds the job,
// and `notice` says so), `draw` paints the page, and the print system's answer is read back.
// False, with `error` saying why, when the job could not be started or was not taken.
bool RunJob(QPrinter& printer, const std::function<void(QPainter&)>& draw, QString* error = nullptr,
            QString* notice = nullptr);

// Draws the page's text (no image) as one job of one page. The number of fields drawn, or −1
// when RunJob failed.
int PrintPage(QPrinter& printer, const WaybillPage& page, const WaybillFont& font,
              QString* error = nullptr, QString* notice = nullptr);

// A saved waybill as the program opens it: the values of the file, the template's image,
// positions and font, paper and print offset from the catalog (the file's paper when the
// catalog has no entry). An error text, empty on success.
struct LoadedWaybill
{
    WaybillPage page;
    WaybillFont font;
    int nPaperWidth = 0;
    int nPaperHeight = 0;
};
QString LoadWaybill(const QString& programFolder, const QString& wbxPath, LoadedWaybill& out);

} // namespace WaybillPrinting

// Prints a saved waybill without a window (command line "/p FILE" and "/pt FILE PRINTER",
// dolvane-cli print). printerName: empty for the configured printer ("Printers" of
// "WbxConfig.xml"), which is the system default when that is empty too. Returns an error
// text, empty when the print system took the job; `notice` tells of a printer taken in place
// of a missing default or of a stopped queue. `printerFault`: the error lies with the
// printer, not the waybill, so any further job would fail the same way.
QString PrintWaybillFile(const QString& programFolder, const QString& wbxPath,
                         const QString& printerName, QString* notice = nullptr,
                         bool* printerFault = nullptr);
// The same page written to a PDF file of the template's paper size (no margins).
QString PrintWaybillFileToPdf(const QString& programFolder, const QString& wbxPath,
                              const QString& pdfPath);
