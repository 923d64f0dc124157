/*
 * Draws the panes' small icons at run time instead of loading image files. Each public function
 * hands a drawing lambda to Paint, which supplies an antialiased painter on a transparent 16 by 16
 * pixmap and wraps the result in a QIcon.
 */
#include "panes/PaneIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

// The lambda draws in 16 by 16 pixel coordinates; the half-pixel offsets used by the callers put
// one-pixel outlines on pixel centres, so they stay sharp under antialiasing.
template <typename Draw> QIcon Paint(Draw draw)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
}

} // namespace

namespace PaneIcons {

QIcon Folder(const QColor& colour)
{
    return Paint([&](QPainter& p) {
        // Outline in a darker shade of the fill colour, a folder body with a small tab drawn above
        // it.
        p.setPen(colour.darker(150));
        p.setBrush(colour);
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 6, 2));
    });
}

QIcon Document(const QColor& colour)
{
    return Paint([&](QPainter& p) {
        p.setPen(colour.darker(160));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        p.setBrush(colour);
        p.drawRect(QRectF(3.5, 1.5, 9, 4));
        p.drawLine(QPointF(5, 8.5), QPointF(11, 8.5));
        p.drawLine(QPointF(5, 11.5), QPointF(11, 11.5));
    });
}

QIcon Field(const QColor& colour)
{
    return Paint([&](QPainter& p) {
        p.setPen(colour.darker(160));
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(2.5, 4.5, 11, 7), 2, 2);
    });
}

// The text is centred in the whole square at 12 px bold, which leaves room for a single character
// only.
QIcon Glyph(const QString& character, const QColor& colour)
{
    return Paint([&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        QFont font = p.font();
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, character);
    });
}

} // namespace PaneIcons
