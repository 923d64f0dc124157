/*
 * Prints a calibration sheet: millimetre rulers along the paper's top and left edges, and a
 * labelled cross at each placed field's print origin. MarksOf turns a page's offset pairs into
 * marks. Print fills in the sheet's paper size, printable corner and ruler scale from the
 * printer's page layout and resolution, then hands WaybillPrinting::RunJob a callback that maps
 * the painter to drawing units and calls Draw. The rulers are drawn in a scaled, shifted frame
 * measured from the paper's corner, while the crosses stay in the unscaled frame of the printable
 * area.
 */
#include "document/CalibrationSheet.h"

#include "document/DrawingUnits.h"
#include "document/WaybillPrinting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <cmath>

namespace CalibrationSheet {

namespace {

double Units(double mm)
{
    return mm * DrawingUnits::kPerMillimetre;
}

QFont SmallFont(double heightMm)
{
    QFont font(QStringLiteral("宋体"));
    // The pixel size is in drawing units and at least 1, so a tiny height still gives a usable
    // font; hinting is off so glyphs are not snapped to the device's pixel grid.
    font.setPixelSize(qMax(1, qRound(Units(heightMm))));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Ticks every millimetre from the paper's edge, longer at every fifth and tenth, numbered
// in centimetres. `horizontal`: along the top edge; otherwise along the left edge.
void DrawRuler(QPainter& painter, const Sheet& sheet, bool horizontal)
{
    const double length =
        DrawingUnits::ToMillimetres(horizontal ? sheet.paper.width() : sheet.paper.height());
    // Measured on the painter's device, so the widths and ascent match what prints.
    const QFontMetricsF metrics(painter.font(), painter.device());
    // Ticks stop short of the far edge: for a 100 mm length they are drawn at 1 to 99 mm, and the
    // tenths are numbered 1 to 9.
    for (int mm = 1; mm < length; ++mm) {
        const double tick = mm % 10 == 0 ? kTickTen : mm % 5 == 0 ? kTickFive : kTick;
        const double along = Units(mm);
        const QLineF line = horizontal ? QLineF(along, 0, along, Units(tick))
                                       : QLineF(0, along, Units(tick), along);
        painter.drawLine(line);
        if (mm % 10 != 0)
            continue;
        const QString number = QString::number(mm / 10);
        const double width = metrics.horizontalAdvance(number);
        // Along the top the number is centred under its tick; along the left it sits right of the
        // tick, with its baseline half an ascent below it.
        if (horizontal)
            painter.drawText(QPointF(along - width / 2, Units(kTickTen + 0.5) + metrics.ascent()),
                             number);
        else
            painter.drawText(QPointF(Units(kTickTen + 0.5), along + metrics.ascent() / 2), number);
    }
}

} // namespace

QList<Mark> MarksOf(const WaybillPage& page, const QStringList& labels)
{
    QList<Mark> marks;
    const qsizetype n = page.arrOffsets.size();
    // Offsets are read from the end of the array in pairs, x last. With 4 values, field 0 takes x
    // from [3] and y from [2], and field 1 takes x from [1] and y from [0]; an odd count leaves
    // [0] unused.
    for (qsizetype k = 0; n - 2 - 2 * k >= 0; ++k) {
        const qint32 x = page.arrOffsets[n - 1 - 2 * k];
        const qint32 y = page.arrOffsets[n - 2 - 2 * k];
        // A pair of zeros gets no mark but still uses up its index, so later labels stay with
        // their own fields.
        if (x == 0 && y == 0)
            continue;
        QString label = labels.value(k);
        if (label.isEmpty())
            label = QString::number(k + 1);
        // The page's own offset is added to each field's position.
        marks.append({label, QPointF(page.nOffsetX + x, page.nOffsetY + y)});
    }
    return marks;
}

void Draw(QPainter& painter, const Sheet& sheet)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Lines are 0.15 mm wide with flat caps, so a tick ends exactly at its length.
    QPen pen(Qt::black, Units(0.15));
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);

    // The rulers measure from the paper's edges, wherever the printable area begins.
    painter.save();
    // Scaled first and then shifted back by the printable corner, so the rulers start at the
    // paper's edge and measure with the ruler scale applied.
    painter.scale(sheet.rulerScale.x(), sheet.rulerScale.y());
    painter.translate(-sheet.ptPrintable);
    painter.setFont(SmallFont(2.2));
    DrawRuler(painter, sheet, true);
    DrawRuler(painter, sheet, false);
    painter.restore();

    painter.setFont(SmallFont(2.5));
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double arm = Units(kCrossArm);
    for (const Mark& mark : sheet.marks) {
        const QPointF o = mark.ptOrigin;
        painter.drawLine(QLineF(o.x() - arm, o.y(), o.x() + arm, o.y()));
        painter.drawLine(QLineF(o.x(), o.y() - arm, o.x(), o.y() + arm));
        // Below and right of the cross, clear of its arms to the left and above.
        painter.drawText(QPointF(o.x() + Units(0.8), o.y() + Units(0.6) + metrics.ascent()),
                         mark.strLabel);
    }

    if (!sheet.strTitle.isEmpty()) {
        // Only the printable-corner shift is applied here, without the ruler scale, so the title
        // is placed from the paper's corner: 8.5 mm in from the left edge and 3 mm above the
        // bottom edge.
        painter.translate(-sheet.ptPrintable);
        painter.drawText(QPointF(Units(kTickTen + 4), sheet.paper.height() - Units(3)),
                         sheet.strTitle);
    }
    painter.restore();
}

// The sheet is taken by value, so the measurements filled in here leave the caller's copy
// unchanged.
bool Print(QPrinter& printer, Sheet sheet, QString* error, QString* notice)
{
    const QPageLayout layout = printer.pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const QRectF printable = layout.paintRect(QPageLayout::Millimeter);
    sheet.paper = QSizeF(Units(paper.width()), Units(paper.height()));
    sheet.ptPrintable = QPointF(Units(printable.left()), Units(printable.top()));
    // The ratio is 1 where UnitScale(dpi) equals dpi / 96; any difference from 1 is applied to the
    // rulers only.
    sheet.rulerScale =
        QPointF(printer.logicalDpiX() / 96.0 / WaybillPainter::UnitScale(printer.logicalDpiX()),
                printer.logicalDpiY() / 96.0 / WaybillPainter::UnitScale(printer.logicalDpiY()));

    const auto draw = [&sheet](QPainter& painter) {
        WaybillPainter::MapDrawingUnits(painter);
        Draw(painter, sheet);
    };
    return WaybillPrinting::RunJob(printer, draw, error, notice);
}

} // namespace CalibrationSheet
