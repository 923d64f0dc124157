// The calibration sheet printed through CUPS to the cups-pdf queue "DolvanePDF"
// (scripts/lib/test-services.sh sets it up), read back rendered at 0.1 mm a pixel: a cross at
// every placed field's print origin, its label beside it, ruler ticks every millimetre.

#include "document/CalibrationSheet.h"

#include "PdfProbe.h"
#include "document/DrawingUnits.h"
#include "shell/PrintDialogs.h"
#include "templates/TemplateLayout.h"
#include "workflow/WorkflowFixture.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QThread>

using namespace pdf_probe;

namespace {

constexpr char kQueue[] = "DolvanePDF";
constexpr int kDpi = 254; // a pixel is 0.1 mm
constexpr double kPixelsPerMm = 10.0;
constexpr double kTolerancePx = 3.0; // 0.3 mm

struct Grey
{
    QByteArray pixels;
    int width = 0, height = 0;
    int Ink(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return 255 - quint8(pixels[y * width + x]);
    }
};

// The ink-weighted centre across a band: of the rows when `rows`, else of the columns.
double Centre(const Grey& g, const QRect& band, bool rows)
{
    double sum = 0, weight = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const int ink = g.Ink(x, y);
            sum += ink * (rows ? y + 0.5 : x + 0.5);
            weight += ink;
        }
    }
    return weight > 0 ? sum / weight : -1;
}

// Centres of the dark runs along a line of pixels (a row when `row`, else a column).
QList<double> Runs(const Grey& g, int at, int from, int to, bool row)
{
    QList<double> centres;
    int start = -1;
    for (int i = from; i <= to + 1; ++i) {
        const bool dark = i <= to && (row ? g.Ink(i, at) : g.Ink(at, i)) > 95;
        if (dark && start < 0)
            start = i;
        if (!dark && start >= 0) {
            centres << (start + i) / 2.0;
            start = -1;
        }
    }
    return centres;
}

class CalibrationSheetTest : public WorkflowTest
{
protected:
    void SetUp() override
    {
        if (QPrinterInfo::printerInfo(QString::fromLatin1(kQueue)).isNull())
            GTEST_SKIP() << "no CUPS queue " << kQueue << " (scripts/lib/test-services.sh adds it)";
        WorkflowTest::SetUp();
    }

    // The job cups-pdf wrote for the template, taken out of its folder.
    std::optional<std::pair<Page, Grey>> TakeJob(const QString& base)
    {
        const QDir out(CupsPdfFolder());
        for (int i = 0; i < 300; ++i) {
            const QStringList names =
                out.entryList({QStringLiteral("*") + base + QStringLiteral("*.pdf")}, QDir::Files);
            if (!names.isEmpty()) {
                const QString path = out.filePath(names[0]);
                if (const auto page = ReadText(path)) {
                    Grey g;
                    g.pixels = RenderGray(path, kDpi, &g.width, &g.height);
                    if (const QString shots = qEnvironmentVariable("DOLVANE_SCREENSHOTS");
                        !shots.isEmpty())
                        QFile::copy(path, shots + QStringLiteral("/calibration-sheet.pdf"));
                    QFile::remove(path);
                    return std::pair{*page, g};
                }
            }
            QThread::msleep(100);
        }
        return std::nullopt;
    }
};

TEST_F(CalibrationSheetTest, CrossesAtThePrintOriginsAndMillimetreRulers)
{
    OpenTemplate(kYunjie); // offset (−4, 6), paper 240 × 140 mm
    ASSERT_EQ(QPoint(doc()->m_nOffsetX, doc()->m_nOffsetY), QPoint(-4, 6));
    // A position changed in the editor and not saved yet is where the sheet puts its cross.
    doc()->m_arrOffsets[doc()->m_arrOffsets.size() - 1] += 17;

    frame->m_strPrinter = QString::fromLatin1(kQueue);
    ASSERT_TRUE(Commands().isEnabled(Cmd::PrintCalibrationSheet));
    ASSERT_TRUE(Commands().execute(Cmd::PrintCalibrationSheet)); // the dialog counts as accepted
    const auto job = TakeJob(QStringLiteral("SampleYunjie"));
    ASSERT_TRUE(job);
    const auto& [page, grey] = *job;
    EXPECT_NEAR(page.width, Mm(240), 1.0);
    EXPECT_NEAR(page.height, Mm(140), 1.0);
    ASSERT_NEAR(grey.width, 2400, 2);

    WaybillPage placed;
    placed.arrOffsets = doc()->m_arrOffsets;
    placed.nOffsetX = -4;
    placed.nOffsetY = 6;
    QStringList labels;
    for (const TemplateField& field : TemplateLayout::ReadFieldList(
             TemplateLayout::ElementPath(folder.path(), doc()->m_strLayoutFile)))
        labels << field.label;
    const QList<CalibrationSheet::Mark> marks = CalibrationSheet::MarksOf(placed, labels);
    ASSERT_EQ(marks.size(), 24);
    EXPECT_EQ(marks[0].ptOrigin, QPointF(463 + 17 - 4, 98 + 6));

    for (const CalibrationSheet::Mark& mark : marks) {
        SCOPED_TRACE(mark.strLabel.toStdString());
        // The printable area of this queue begins at the paper's corner.
        const double cx = DrawingUnits::ToMillimetres(mark.ptOrigin.x()) * kPixelsPerMm;
        const double cy = DrawingUnits::ToMillimetres(mark.ptOrigin.y()) * kPixelsPerMm;
        const int x = qRound(cx), y = qRound(cy);
        // The left arm gives the row of the cross, the upper arm its column; the label lies
        // right of and below the centre, out of both bands.
        EXPECT_NEAR(Centre(grey, QRect(QPoint(x - 18, y - 10), QPoint(x - 6, y + 10)), true), cy,
                    kTolerancePx);
        EXPECT_NEAR(Centre(grey, QRect(QPoint(x - 10, y - 18), QPoint(x + 10, y - 6)), false), cx,
                    kTolerancePx);
        // The label (drawn as outlines by the queue's converter, so looked for as ink).
        EXPECT_GT(Centre(grey, QRect(QPoint(x + 8, y + 6), QPoint(x + 60, y + 30)), true), 0);
    }

    // A tick at every millimetre of both edges (the first few, where the rulers meet, aside).
    const struct
    {
        bool top;
        int length; // millimetres
    } rulers[] = {{true, 240}, {false, 140}};
    for (const auto& r : rulers) {
        SCOPED_TRACE(r.top ? "top" : "left");
        const QList<double> ticks =
            Runs(grey, qRound(1.0 * kPixelsPerMm), 55, r.length * kPixelsPerMm - 5, r.top);
        ASSERT_EQ(ticks.size(), r.length - 6);
        for (int i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], (i + 6) * kPixelsPerMm, kTolerancePx) << i + 6 << " mm";
    }
}

// A queue that rejects jobs: the operator is told so instead of waiting for a sheet.
TEST_F(CalibrationSheetTest, AQueueThatRefusesJobsIsReported)
{
    const QString refusing = QStringLiteral("DolvaneRefusing");
    if (QPrinterInfo::printerInfo(refusing).isNull())
        GTEST_SKIP() << "no CUPS queue DolvaneRefusing (scripts/lib/test-services.sh adds it)";
    OpenTemplate(kYunjie);
    frame->m_strPrinter = refusing;
    CPromptService::clearRecords();
    ASSERT_TRUE(Commands().execute(Cmd::PrintCalibrationSheet));
    const auto records = CPromptService::records();
    ASSERT_FALSE(records.isEmpty());
    EXPECT_TRUE(
        records.last().text.contains(QStringLiteral("打印机“DolvaneRefusing”拒绝接受打印作业")))
        << records.last().text.toStdString();
}

} // namespace
