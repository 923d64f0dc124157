#pragma once

#include <QString>
#include <QtGlobal>

// The one font every text of a waybill is drawn in, kept per template in "FontConfig.xml".
struct WaybillFont
{
    QString strFaceName = QStringLiteral("宋体");
    int nHeight = -15; // negative: character height in drawing units (1/96 inch)
    int nWeight = 0;   // 0 normal, 700 bold; other values are used as they stand
    int nItalic = 0;   // 0 or 1, likewise the next two
    int nUnderline = 0;
    int nStrikeOut = 0;
    quint32 nColor = 16737792; // red in the low byte, blue in the high byte: 0, 102, 255

    bool operator==(const WaybillFont&) const = default;
};

// "FontConfig.xml" in the program folder: under the root, one element per template named by
// the template's base name (image name without ".png"); each of its child elements carries
// "FaceName", "Size" (points), "Weight", "Italic", "Underline", "StrikeOut" and "Color".
// The program never adds elements to the file.
namespace FontSettings {

QString ConfigPath(const QString& programFolder);

// Points to font height and back: height = −(size × 96 / 72) and size = −(height × 72 / 96),
// each rounded to the nearest integer, halves away from zero.
int HeightFromSize(int points);
int SizeFromHeight(int height);

// Reads the template's entry into font; the last child element's values remain. False, font
// unchanged, when the file, the template's element or its children are missing.
bool Load(const QString& programFolder, const QString& baseName, WaybillFont& font);

// Writes font into every child element of the template's entry and saves the file atomically.
// False, writing nothing, when the file cannot be read or parsed or has no entry for the
// template.
bool Save(const QString& programFolder, const QString& baseName, const WaybillFont& font);

} // namespace FontSettings
