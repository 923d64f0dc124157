#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

// Reads printed output back with the poppler tools: where each word of the first page lies,
// the page size, the fonts and the images.
namespace pdf_probe {

// 1/96 inch in PDF points, and the tolerance of a printed position (0.3 mm).
constexpr double kPointsPerUnit = 72.0 / 96.0;
constexpr double kTolerance = 0.3 / 25.4 * 72.0;

struct Word
{
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // points from the page's top-left corner
};

struct Page
{
    double width = 0, height = 0; // points
    QList<Word> words;
    // The words with that text, in reading order.
    QList<Word> Find(const QString& text) const;
};

// pdftotext -bbox of the first page; nullopt when the file cannot be read.
std::optional<Page> ReadText(const QString& pdfPath);
// pdffonts: the fonts' names, one a line.
QString Fonts(const QString& pdfPath);
// pdfimages -list: the number of images of the file.
int ImageCount(const QString& pdfPath);
// pdftoppm: the first page as a grey image at that resolution.
QByteArray RenderGray(const QString& pdfPath, int dpi, int* width, int* height);

// Where cups-pdf writes the jobs of this user: "Out" of its configuration.
QString CupsPdfFolder();
// The ink of a grey page (RenderGray) inside a rectangle of pixels, as a bounding box.
QRect Ink(const QByteArray& grey, int width, const QRect& area);

// Millimetres to points.
constexpr double Mm(double mm)
{
    return mm / 25.4 * 72.0;
}

} // namespace pdf_probe
