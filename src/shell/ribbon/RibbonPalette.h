#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The font colour button's palette: ten theme colours, five rows of ten lighter or darker
// variants of them, and ten standard colours, each with the name shown as its tooltip.
struct CRibbonNamedColour
{
    QColor colour;
    QString name;
};

namespace RibbonPalette {
QList<CRibbonNamedColour> ThemeColours();
// Row-major: entry 10 * (row - 1) + column is the variant of theme colour `column` in `row`.
QList<CRibbonNamedColour> TintsAndShades();
QList<CRibbonNamedColour> StandardColours();
} // namespace RibbonPalette
