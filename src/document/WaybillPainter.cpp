#include "document/WaybillPainter.h"

#include "templates/XmlFile.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cstdlib>

namespace WaybillPainter {

namespace {

const QString kLineBreak = QStringLiteral("\\n");

// Text drawn with its cell's top-left corner at (x, y), each character followed by spacing
// extra drawing units.
void DrawLine(QPainter& painter, const QFontMetricsF& metrics, const QString& text, qreal x,
              qreal y, int spacing)
{
    if (text.isEmpty())
        return;
    const qreal baseline = y + metrics.ascent();
    if (spacing <= 0) {
        painter.drawText(QPointF(x, baseline), text);
        return;
    }
    // Character by character: the spacing is in drawing units on every device, which the
    // font's own letter spacing is not.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        const QString character = text.mid(start, end - start);
        painter.drawText(QPointF(x, baseline), character);
        x += metrics.horizontalAdvance(character) + spacing;
        start = end;
    }
}

} // namespace

qreal UnitScale(int dpi)
{
    // The mapping of window extent 800 onto dpi × 800 / 96 device pixels, divided in integers.
    return static_cast<qreal>(dpi * 800 / 96) / 800.0;
}

void MapDrawingUnits(QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (device)
        painter.scale(UnitScale(device->logicalDpiX()), UnitScale(device->logicalDpiY()));
}

QColor ColorFromRef(quint32 colorRef)
{
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

quint32 RefFromColor(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

QFont MakeFont(const WaybillFont& font)
{
    QFont qfont(font.strFaceName);
    // A height of −h is a character height of h units; 0 asks for the default height. The
    // size is bounded so that a damaged setting cannot ask for giant glyphs.
    const int height = font.nHeight == 0 ? 15 : std::abs(font.nHeight);
    qfont.setPixelSize(std::clamp(height, 1, 2000));
    if (font.nWeight != 0)
        qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.nWeight, 1, 1000)));
    qfont.setItalic(font.nItalic != 0);
    qfont.setUnderline(font.nUnderline != 0);
    qfont.setStrikeOut(font.nStrikeOut != 0);
    // Identical outlines on screen and paper: no hinting towards the screen's pixels.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    return qfont;
}

namespace {

// A trailing backslash and positive number: cut off, and the spacing it asks for.
int TakeSpacing(QString& value)
{
    const qsizetype lastSlash = value.lastIndexOf(u'\\');
    if (lastSlash < 0)
        return 0;
    const int s = XmlFile::LeadingInt(value.mid(lastSlash + 1));
    if (s <= 0)
        return 0;
    value.truncate(lastSlash);
    return s;
}

qreal LineWidth(const QFontMetricsF& metrics, const QString& text, int spacing)
{
    if (spacing <= 0)
        return metrics.horizontalAdvance(text);
    qreal width = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        width += metrics.horizontalAdvance(text.mid(start, end - start)) + spacing;
        start = end;
    }
    return width;
}

} // namespace

QRectF FieldBounds(const QFont& font, const QPaintDevice* device, QString value, qreal x, qreal y)
{
    const qsizetype lines = value.count(kLineBreak);
    const int spacing = TakeSpacing(value);
    const QFontMetricsF metrics(font, device);
    QStringList parts;
    if (value == QLatin1String("-1"))
        parts << QStringLiteral("√");
    else if (value != QLatin1String("0"))
        parts = lines == 0 ? QStringList{value} : value.split(kLineBreak);
    qreal width = 0;
    for (const QString& part : std::as_const(parts))
        width = std::max(width, LineWidth(metrics, part, spacing));
    // A field that draws nothing still has a square of one line to be found by.
    const qreal lineHeight = metrics.height();
    return QRectF(x, y, std::max(width, lineHeight),
                  lineHeight * std::max<qsizetype>(1, parts.size()));
}

void DrawField(QPainter& painter, QString value, qreal x, qreal y)
{
    const qsizetype lines = value.count(kLineBreak);
    const int spacing = TakeSpacing(value);

    const QFontMetricsF metrics(painter.font(), painter.device());
    if (value == QLatin1String("-1")) {
        DrawLine(painter, metrics, QStringLiteral("√"), x, y, spacing);
        return;
    }
    if (value == QLatin1String("0"))
        return;
    if (lines == 0) {
        DrawLine(painter, metrics, value, x, y, spacing);
        return;
    }
    const qreal lineHeight = metrics.height();
    const QStringList parts = value.split(kLineBreak);
    for (qsizetype i = 0; i < parts.size(); ++i)
        DrawLine(painter, metrics, parts[i], x, y + i * lineHeight, spacing);
}

int Draw(QPainter& painter, const WaybillPage& page, const WaybillFont& font, DrawPass pass)
{
    if (page.imgBackground.isNull())
        return 0;

    painter.save();
    painter.setFont(MakeFont(font));
    painter.setPen(ColorFromRef(font.nColor));
    painter.setBackgroundMode(Qt::TransparentMode);

    const qreal originX = pass == DrawPass::Screen ? 0 : page.nOffsetX;
    const qreal originY = pass == DrawPass::Screen ? 0 : page.nOffsetY;
    if (pass != DrawPass::Print) {
        const QImage& image = page.imgBackground;
        painter.drawImage(QRectF(originX, originY, image.width(), image.height()), image);
    }

    int drawn = 0;
    const qsizetype n = page.arrOffsets.size();
    for (qsizetype k = 0; n - 2 - 2 * k >= 0 && k < page.arrValues.size(); ++k) {
        const qint32 x = page.arrOffsets[n - 1 - 2 * k];
        const qint32 y = page.arrOffsets[n - 2 - 2 * k];
        if (x == 0 && y == 0)
            continue;
        DrawField(painter, page.arrValues[k], originX + x, originY + y);
        ++drawn;
    }
    painter.restore();
    return drawn;
}

} // namespace WaybillPainter
