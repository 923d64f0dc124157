#pragma once

#include <QFontMetrics>
#include <QSize>
#include <QWidget>

// The dialogs are drawn in dialog units: a quarter of the font's average character width
// across and an eighth of its height down, so that they keep their proportions at any font.
inline QSize DialogUnits(const QWidget* widget, int width, int height)
{
    const QFontMetrics metrics(widget->font());
    const int across = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width * across + 104) / 208, (height * metrics.height() + 4) / 8};
}
