/*
 * Paints the program icon with QPainter in a 64-unit design space scaled to each requested size,
 * and gathers six such pixmaps into one QIcon that is built on the first call and returned from
 * then on.
 */
#include "shell/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap Draw(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 16 the factor is 0.25, so the 60-unit tile comes out 15 pixels wide.
    p.scale(size / 64.0, size / 64.0);

    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    QLinearGradient blue(0, 2, 0, 62);
    blue.setColorAt(0, QColor(74, 144, 226));
    blue.setColorAt(1, QColor(31, 84, 160));
    p.fillPath(tile, blue);

    // The slip with its red header and three lines of text.
    const QRectF slip(13, 11, 38, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // Drawn before the white slip and offset by 1.5 units, so only a thin shadow edge shows below
    // and to the right of it.
    p.drawRoundedRect(slip.translated(1.5, 1.5), 3, 3);
    p.setBrush(Qt::white);
    p.drawRoundedRect(slip, 3, 3);
    p.setBrush(QColor(214, 48, 49));
    p.drawRect(QRectF(slip.left(), slip.top() + 3, slip.width(), 7));
    p.setBrush(QColor(120, 130, 145));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(slip.left() + 6, slip.top() + 17 + i * 8, i == 2 ? 16 : 26, 3));
    // A barcode corner.
    p.setBrush(QColor(40, 40, 40));
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(slip.right() - 13 + i * 2.4, slip.bottom() - 10, i % 2 ? 1.0 : 1.6, 7));
    return pm;
}

} // namespace

QIcon ProgramIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32, 48, 64, 128})
            i.addPixmap(Draw(size));
        return i;
    }();
    return icon;
}
