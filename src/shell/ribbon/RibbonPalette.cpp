/*
 * Builds the entries of the font colour palette. The theme and standard colours are fixed lists,
 * and the tints and shades are computed from the theme colours. Each variant moves every channel
 * of a theme colour toward white or black by a percentage taken from kLevels. kFixed then
 * overwrites two cells. Each variant's name joins the theme colour's name to the level's name.
 */
#include "shell/ribbon/RibbonPalette.h"

#include <algorithm>
#include <cmath>

namespace {

// One cell's mix. lighter moves each channel toward 255 by percent of the remaining distance;
// otherwise the channel is scaled down by percent. name is appended to the theme colour's name.
struct Level
{
    bool lighter;
    int percent;
    const char* name;
};

// Per row: column 0, column 1, column 2, columns 3 to 9.
constexpr Level kLevels[5][4] = {
    {{false, 5, "深色 5%"},
     {true, 50, "淡色 50%"},
     {false, 10, "深色 10%"},
     {true, 80, "淡色 80%"}},
    {{false, 15, "深色 15%"},
     {true, 35, "淡色 35%"},
     {false, 25, "Darker 25%"},
     {true, 60, "淡色 60%"}},
    {{false, 25, "深色 25%"},
     {true, 25, "淡色 25%"},
     {false, 35, "深色 35%"},
     {true, 40, "淡色 40%"}},
    {{false, 35, "深色 35%"},
     {true, 15, "淡色 15%"},
     {false, 50, "深色 50%"},
     {false, 25, "深色 25%"}},
    {{false, 50, "深色 50%"},
     {true, 5, "淡色 5%"},
     {false, 90, "深色 90%"},
     {false, 50, "深色 50%"}},
};

// Two entries of the palette as the program has always shown them; they differ by a few
// units from the plain mix.
struct Fixed
{
    // row counts from 1 and column from 0, as the loops in TintsAndShades do.
    int row;
    int column;
    QColor colour;
};
// Example: row 1, column 4 mixes (79,129,189) lighter by 80% to (220,230,242), and this entry
// replaces it with (217,228,240).
const Fixed kFixed[] = {{1, 4, QColor(217, 228, 240)}, {5, 9, QColor(126, 77, 42)}};

// Example: channel 129 lighter by 80% gives 129 + 126 * 0.8 = 229.8, rounded to 230; channel 70
// darker by 50% gives 35.
int Mix(int channel, const Level& level)
{
    const double p = level.percent / 100.0;
    const double v = level.lighter ? channel + (255 - channel) * p : channel * (1.0 - p);
    return std::clamp(int(std::lround(v)), 0, 255);
}

} // namespace

QList<CRibbonNamedColour> RibbonPalette::ThemeColours()
{
    return {
        {QColor(255, 255, 255), QStringLiteral("白色, 背景 1")},
        {QColor(0, 0, 0), QStringLiteral("黑色, 文字 1")},
        {QColor(238, 236, 225), QStringLiteral("茶色, 背景 2")},
        {QColor(31, 73, 125), QStringLiteral("深蓝, 文字 2")},
        {QColor(79, 129, 189), QStringLiteral("蓝色, 强调文字颜色 1")},
        {QColor(192, 80, 77), QStringLiteral("红色, 强调文字颜色 2")},
        {QColor(155, 187, 89), QStringLiteral("橄榄色, 强调文字颜色 3")},
        {QColor(128, 100, 162), QStringLiteral("紫色, 强调文字颜色 4")},
        {QColor(75, 172, 198), QStringLiteral("水绿色, 强调文字颜色 5")},
        {QColor(245, 150, 70), QStringLiteral("橙色, 强调文字颜色 6")},
    };
}

QList<CRibbonNamedColour> RibbonPalette::TintsAndShades()
{
    const QList<CRibbonNamedColour> theme = ThemeColours();
    QList<CRibbonNamedColour> result;
    for (int row = 1; row <= 5; ++row) {
        for (int column = 0; column < theme.size(); ++column) {
            // Columns 3 to 9 share the last level of each row, so 5 rows of the 10 theme colours
            // give 50 entries.
            const Level& level = kLevels[row - 1][std::min(column, 3)];
            const QColor base = theme[column].colour;
            QColor colour(Mix(base.red(), level), Mix(base.green(), level),
                          Mix(base.blue(), level));
            for (const Fixed& f : kFixed) {
                if (f.row == row && f.column == column)
                    colour = f.colour;
            }
            result.append({colour, theme[column].name + QStringLiteral(", ") +
                                       QString::fromUtf8(level.name)});
        }
    }
    return result;
}

QList<CRibbonNamedColour> RibbonPalette::StandardColours()
{
    return {
        {QColor(200, 15, 18), QStringLiteral("深红")},
        {QColor(255, 20, 24), QStringLiteral("红色")},
        {QColor(255, 191, 40), QStringLiteral("橙色")},
        {QColor(255, 255, 49), QStringLiteral("黄色")},
        {QColor(138, 207, 87), QStringLiteral("浅绿")},
        {QColor(0, 175, 84), QStringLiteral("绿色")},
        {QColor(0, 174, 238), QStringLiteral("浅蓝")},
        {QColor(0, 111, 189), QStringLiteral("蓝色")},
        {QColor(0, 36, 95), QStringLiteral("深蓝")},
        {QColor(114, 50, 157), QStringLiteral("紫色")},
    };
}
