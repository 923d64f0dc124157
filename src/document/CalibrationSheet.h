#pragma once

#include "document/WaybillPainter.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;
class QPrinter;

// A test print on plain paper of the template's size: at the print origin of every placed
// field (its position plus the print offset) a small cross with the field's label, and
// millimetre rulers along the top and left edges of the paper. Laid on a blank form against
// the light it shows how far the print lands from the boxes.
namespace CalibrationSheet {

struct Mark
{
    QString strLabel;
    QPointF ptOrigin; // drawing units from the printable area's corner, offset included
};

struct Sheet
{
    QString strTitle; // printed in a corner: template, offset and paper
    QList<Mark> marks;
    QSizeF paper;        // the paper in drawing units
    QPointF ptPrintable; // the printable area's corner from the paper's corner, units
    // True millimetres on a device whose drawing units are rounded (a 203-dpi printer): the
    // rulers are scaled by this, the crosses are not, as they must fall where text prints.
    QPointF rulerScale{1, 1};
};

// Arm of a cross, each side of its centre, and the ruler ticks, in millimetres.
constexpr double kCrossArm = 2.0;
constexpr double kTick = 2.0;
constexpr double kTickFive = 3.0;
constexpr double kTickTen = 4.5;

// The marks of every placed field of the page, labelled in field order (a field without a
// label is named by its number).
QList<Mark> MarksOf(const WaybillPage& page, const QStringList& labels);

// Draws the sheet with a painter mapped to drawing units whose origin is the printable
// area's corner.
void Draw(QPainter& painter, const Sheet& sheet);

// Prints the sheet as one page on the printer as it is set up (paper included): the
// paper and printable corner are taken from the printer. False, with `error` saying why,
// when the job could not start or the print system did not take it; `notice` tells of a
// stopped queue that holds the job.
bool Print(QPrinter& printer, Sheet sheet, QString* error = nullptr, QString* notice = nullptr);

} // namespace CalibrationSheet
