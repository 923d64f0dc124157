// The drawing routine on real output: pages printed to PDF and read back with poppler.

#include "PdfProbe.h"
#include "document/WaybillPrinting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace pdf_probe;

namespace {

struct Paper
{
    int resolution = 1200;
    QMarginsF marginsMm; // the printable area's corner is at (left, top)
    QSizeF sizeMm = QSizeF(230, 127);
};

class PaperTest : public testing::Test
{
protected:
    // One page drawn for the pass into a PDF of the paper; its path.
    QString Draw(const WaybillPage& page, DrawPass pass, const Paper& paper = {})
    {
        const QString path = m_dir.filePath(QStringLiteral("page%1.pdf").arg(++m_nPages));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setResolution(paper.resolution);
        WaybillPrinting::SetPaper(printer, qRound(paper.sizeMm.width() * 10),
                                  qRound(paper.sizeMm.height() * 10));
        printer.setPageMargins(paper.marginsMm, QPageLayout::Millimeter);
        if (pass == DrawPass::Print) {
            m_nDrawn = WaybillPrinting::PrintPage(printer, page, m_font);
        } else {
            QPainter painter(&printer);
            WaybillPainter::MapDrawingUnits(painter);
            m_nDrawn = WaybillPainter::Draw(painter, page, m_font, pass);
        }
        return path;
    }

    Page Text(const QString& pdf)
    {
        const auto page = ReadText(pdf);
        EXPECT_TRUE(page.has_value()) << "pdftotext could not read " << pdf.toStdString();
        return page.value_or(Page());
    }

    // The top-left corner of a word's cell, in points: pdftotext measures the cell from the
    // baseline by the font's ascent, as the drawing does.
    static QPointF Corner(const Word& w) { return QPointF(w.xMin, w.yMin); }

    static WaybillPage PageOf(QStringList values, QList<QPoint> positions, QPoint offset = {})
    {
        WaybillPage page;
        page.imgBackground = QImage(400, 300, QImage::Format_RGB32);
        page.imgBackground.fill(Qt::white);
        page.arrValues = values;
        // Back to front, Y before X.
        page.arrOffsets.resize(2 * positions.size());
        const qsizetype n = page.arrOffsets.size();
        for (qsizetype k = 0; k < positions.size(); ++k) {
            page.arrOffsets[n - 1 - 2 * k] = positions[k].x();
            page.arrOffsets[n - 2 - 2 * k] = positions[k].y();
        }
        page.nOffsetX = offset.x();
        page.nOffsetY = offset.y();
        return page;
    }

    QTemporaryDir m_dir;
    int m_nPages = 0;
    int m_nDrawn = -1;
    WaybillFont m_font;
};

#define EXPECT_AT(word, xPt, yPt)                                                                  \
    do {                                                                                           \
        EXPECT_NEAR((word).xMin, (xPt), kTolerance) << (word).text.toStdString();                  \
        EXPECT_NEAR((word).yMin, (yPt), kTolerance) << (word).text.toStdString();                  \
    } while (0)

TEST_F(PaperTest, FieldsLandAtOffsetPlusPositionFromThePrintableAreaOnEveryPrinter)
{
    const struct
    {
        int resolution;
        QMarginsF margins;
    } printers[] = {{1200, {}}, {600, {6, 9, 4, 4}}, {300, {3.5, 2, 0, 0}}, {96, {}}};
    const WaybillPage page =
        PageOf({"甲一", "乙二", "丙三"}, {{120, 0}, {0, 0}, {200, 150}}, {10, -5});
    for (const auto& printer : printers) {
        SCOPED_TRACE(printer.resolution);
        const QString pdf = Draw(page, DrawPass::Print, {printer.resolution, printer.margins});
        const Page out = Text(pdf);
        EXPECT_EQ(m_nDrawn, 2);
        EXPECT_NEAR(out.width, Mm(230), kTolerance);
        EXPECT_NEAR(out.height, Mm(127), kTolerance);
        const double left = Mm(printer.margins.left()), top = Mm(printer.margins.top());
        ASSERT_EQ(out.Find("甲一").size(), 1);
        EXPECT_AT(out.Find("甲一")[0], left + 130 * kPointsPerUnit, top - 5 * kPointsPerUnit);
        ASSERT_EQ(out.Find("丙三").size(), 1);
        EXPECT_AT(out.Find("丙三")[0], left + 210 * kPointsPerUnit, top + 145 * kPointsPerUnit);
        // (0, 0) is a field that has not been placed.
        EXPECT_TRUE(out.Find("乙二").isEmpty());
        // The image is never printed.
        EXPECT_EQ(ImageCount(pdf), 0);
    }
}

TEST_F(PaperTest, ValueConventions)
{
    const double line = QFontMetricsF(WaybillPainter::MakeFont(m_font)).height();
    struct Expected
    {
        const char* text;
        double dx; // drawing units from the field's origin
        int line;  // line heights below it
    };
    const struct
    {
        const char* value;
        QPoint at;
        QList<Expected> words;
    } cases[] = {
        // Trailing backslash and number: that many units after every character (a CJK
        // character is one em, 15 units, wide).
        {"甲乙\\20", {40, 20}, {{"甲", 0, 0}, {"乙", 35, 0}}},
        {"ab\\ncd", {40, 60}, {{"ab", 0, 0}, {"cd", 0, 1}}},
        {"x\\n", {40, 120}, {{"x", 0, 0}}},
        {"丙\\n\\n丁\\30", {40, 160}, {{"丙", 0, 0}, {"丁", 0, 2}}},
        {"-1", {200, 20}, {{"√", 0, 0}}},
        {"0", {200, 60}, {}},
        {"-1\\3", {200, 100}, {{"√", 0, 0}}},
        // Not a number after the backslash: drawn as it stands.
        {"a\\b", {200, 140}, {{"a\\b", 0, 0}}},
        {"a\\-4", {200, 180}, {{"a\\-4", 0, 0}}},
        {"", {300, 20}, {}},
    };
    QStringList values;
    QList<QPoint> positions;
    for (const auto& c : cases) {
        values.append(QString::fromUtf8(c.value));
        positions.append(c.at);
    }
    const Page out = Text(Draw(PageOf(values, positions), DrawPass::Print));

    qsizetype expectedWords = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        for (const Expected& e : c.words) {
            ++expectedWords;
            const double x = (c.at.x() + e.dx) * kPointsPerUnit;
            const double y = (c.at.y() + e.line * line) * kPointsPerUnit;
            bool found = false;
            for (const Word& w : out.Find(QString::fromUtf8(e.text)))
                found = found ||
                        (std::abs(w.xMin - x) < kTolerance && std::abs(w.yMin - y) < kTolerance);
            EXPECT_TRUE(found) << e.text << " not at " << x << ", " << y;
        }
    }
    EXPECT_EQ(out.words.size(), expectedWords);
}

// Image and text in each pass: the image at its own size (one pixel a unit) only on screen
// and in preview; preview and paper shifted by the offset.
TEST_F(PaperTest, PassesPlaceImageAndText)
{
    const QPoint offset(25, 15);
    WaybillPage page = PageOf({"甲"}, {{100, 50}}, offset);
    page.imgBackground = QImage(40, 30, QImage::Format_RGB32);
    page.imgBackground.fill(Qt::black);
    const struct
    {
        DrawPass pass;
        bool image;
        QPoint origin;
    } cases[] = {{DrawPass::Screen, true, {0, 0}},
                 {DrawPass::Preview, true, offset},
                 {DrawPass::Print, false, offset}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.pass));
        const QString pdf = Draw(page, c.pass);
        const Page out = Text(pdf);
        ASSERT_EQ(out.Find("甲").size(), 1);
        EXPECT_AT(out.Find("甲")[0], (c.origin.x() + 100) * kPointsPerUnit,
                  (c.origin.y() + 50) * kPointsPerUnit);

        // At 96 dpi one pixel of the rendered page is one drawing unit.
        int width = 0, height = 0;
        const QByteArray grey = RenderGray(pdf, 96, &width, &height);
        ASSERT_FALSE(grey.isEmpty());
        QRect black;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (quint8(grey[y * width + x]) < 20)
                    black |= QRect(x, y, 1, 1);
            }
        }
        if (c.image) {
            EXPECT_EQ(black.topLeft(), c.origin);
            // The rasteriser may darken one more pixel row and column at the far edges.
            EXPECT_NEAR(black.width(), 40, 1);
            EXPECT_NEAR(black.height(), 30, 1);
        } else {
            EXPECT_TRUE(black.isNull());
        }
        EXPECT_EQ(ImageCount(pdf), c.image ? 1 : 0);
    }
}

TEST_F(PaperTest, NothingIsDrawnWithoutATemplateImage)
{
    WaybillPage page = PageOf({"甲"}, {{100, 50}});
    page.imgBackground = QImage();
    const QString pdf = Draw(page, DrawPass::Print);
    EXPECT_EQ(m_nDrawn, 0);
    // Still one (empty) page.
    const Page out = Text(pdf);
    EXPECT_NEAR(out.width, Mm(230), kTolerance);
    EXPECT_TRUE(out.words.isEmpty());
}

// The Windows face names print in real CJK fonts, a character h units high for −h.
TEST_F(PaperTest, FaceAndCharacterHeight)
{
    const struct
    {
        const char* face;
        int points;
        const char* pdfFont;
    } cases[] = {{"宋体", 12, "UMing"}, {"宋体", 11, "UMing"}, {"黑体", 20, "ZenHei"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        m_font.strFaceName = QString::fromUtf8(c.face);
        m_font.nHeight = FontSettings::HeightFromSize(c.points);
        const QString pdf = Draw(PageOf({"中文"}, {{50, 50}}), DrawPass::Print);
        EXPECT_THAT(Fonts(pdf).toStdString(), testing::HasSubstr(c.pdfFont));
        const Page out = Text(pdf);
        ASSERT_EQ(out.Find("中文").size(), 1);
        // Two full-width characters are two ems wide.
        const Word w = out.Find("中文")[0];
        EXPECT_NEAR(w.xMax - w.xMin, 2 * -m_font.nHeight * kPointsPerUnit, kTolerance);
    }
}

} // namespace
