#pragma once

#include "document/FontSettings.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QStringList>
#include <QVector>

class QPainter;
class QPaintDevice;

// The three ways a waybill is drawn: on screen the image with the text over it; in print
// preview both shifted by the print offset; on paper only the text, shifted by the offset.
enum class DrawPass { Screen, Preview, Print };

// What one drawing takes from the document.
struct WaybillPage
{
    QImage imgBackground;       // the template image; nothing at all is drawn without one
    QStringList arrValues;      // one value per field
    QVector<qint32> arrOffsets; // field k: X at n−1−2k, Y at n−2−2k; (0, 0) is not placed
    int nOffsetX = 0;           // print offset, drawing units
    int nOffsetY = 0;
};

// The one drawing routine of screen, preview and paper. Everything is measured in drawing
// units of 1/96 inch: an image pixel, a position, a font height and a character spacing.
namespace WaybillPainter {

// Device pixels per drawing unit for a device of that many dots per inch.
qreal UnitScale(int dpi);
// Scales the painter's current coordinate system to drawing units for its device.
void MapDrawingUnits(QPainter& painter);

QColor ColorFromRef(quint32 colorRef);
quint32 RefFromColor(const QColor& color);
QFont MakeFont(const WaybillFont& font);

// Draws the page for the pass with a painter already mapped to drawing units, its origin at
// the image's corner (screen) or the printable area's corner (preview, paper). Returns the
// number of fields drawn.
int Draw(QPainter& painter, const WaybillPage& page, const WaybillFont& font, DrawPass pass);

// One field value with its top-left corner at (x, y): "\n" breaks the line, a trailing
// backslash and positive number is the character spacing, "-1" is drawn as "√" and "0" as
// nothing. Uses the painter's font and pen.
void DrawField(QPainter& painter, QString value, qreal x, qreal y);

// The box, in drawing units, that DrawField covers for the value at (x, y) with that font on
// that device: the widest line by the lines drawn. A value that draws nothing covers one
// line-height square.
QRectF FieldBounds(const QFont& font, const QPaintDevice* device, QString value, qreal x, qreal y);

} // namespace WaybillPainter
