// Printing a saved waybill from the command line, as a separate process: dolvane-cli on a
// copy of the sample folder to a PDF file, and "Dolvane /pt" through CUPS to the cups-pdf
// queue "DolvanePDF" that scripts/lib/test-services.sh sets up.

#include "PdfProbe.h"
#include "document/ApplicationPrinter.h"
#include "document/WaybillFile.h"
#include "document/WaybillPrinting.h"
#include "support/TestFolder.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateLayout.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace pdf_probe;
using testing_support::SampleFolder;

namespace {

// The CUPS tests skip themselves when QPrinterInfo does not know this queue.
constexpr char kQueue[] = "DolvanePDF";
// A queue on the same backend that rejects every job, with the reason below.
constexpr char kRefusing[] = "DolvaneRefusing";
constexpr char kRefusingReason[] = "rejecting jobs for the tests";
// This name is the key for the template's layout files and its catalog entry.
const QString kImport = QStringLiteral("SampleYunjie.png"); // paper 240 × 140 mm, offset (−4, 6)

using testing_support::CliRun;

// WriteWaybill fills m_positions, and Position reads it, so WriteWaybill must run first in each
// test.
class PrintEndToEndTest : public testing::Test
{
protected:
    CliRun Cli(const QStringList& args) const
    {
        // The CLI runs with the copied sample folder as its data folder. The result holds the exit
        // code and standard error.
        return testing_support::RunCli(m_folder.path(), args);
    }

    // A waybill of the sample template whose value k is "V<k>"; field 2 has two lines.
    QString WriteWaybill(const QString& name)
    {
        const QString layout = TemplateLayout::LayoutFileName(kImport);
        const qsizetype fields =
            TemplateLayout::ReadFieldList(TemplateLayout::ElementPath(m_folder.path(), layout))
                .size();
        // Sized to two values per field before reading. Positions the file does not set stay (0,
        // 0), which the first test treats as unplaced.
        m_positions = QVector<qint32>(2 * fields, 0);
        TemplateLayout::ReadPositions(TemplateLayout::CoordinatePath(m_folder.path(), layout),
                                      m_positions);
        WaybillData data;
        data.strImport = kImport;
        data.strTemplateName = QStringLiteral("示例云捷物流");
        for (qsizetype k = 0; k < fields; ++k)
            data.arrValues.append(QStringLiteral("V%1").arg(k));
        // The source holds a backslash and an n, not a newline. The tests expect this value to
        // print as two lines, 北京市 and 朝阳区.
        data.arrValues[2] = QStringLiteral("北京市\\n朝阳区");
        const QString path = m_folder.file(QStringLiteral("UsersData/") + name);
        // EXPECT rather than ASSERT, so the path is returned even when writing fails.
        EXPECT_TRUE(WaybillFile::WriteFile(path, data));
        return path;
    }

    QPoint Position(qsizetype k) const
    {
        const qsizetype n = m_positions.size();
        // Pairs are stored from the end, x after y. With n = 6, field 0 reads x at index 5 and y
        // at 4, and field 2 reads x at 1 and y at 0.
        return QPoint(m_positions[n - 1 - 2 * k], m_positions[n - 2 - 2 * k]);
    }

    SampleFolder m_folder;
    QVector<qint32> m_positions;
};

// A field is expected at (position + offset) × 0.75 points. For example, position (100, 200) with
// offset (−4, 6) gives (96, 206) units, which is (72, 154.5) points.
TEST_F(PrintEndToEndTest, PdfHasThePapersSizeAndEveryFieldAtOffsetPlusPosition)
{
    const QString wbx = WriteWaybill(QStringLiteral("20240101120000.wbx"));
    const QString pdf = m_folder.file(QStringLiteral("out.pdf"));
    const CliRun r = Cli({"print", wbx, "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const auto entry = TemplateCatalog::FindByImport(m_folder.path(), kImport);
    ASSERT_TRUE(entry && entry->offsetX == -4 && entry->offsetY == 6);
    const auto page = ReadText(pdf);
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->width, Mm(240), kTolerance);
    EXPECT_NEAR(page->height, Mm(140), kTolerance);
    // The PDF holds no image, so the template picture itself is not printed.
    EXPECT_EQ(ImageCount(pdf), 0);

    int placed = 0;
    for (qsizetype k = 0; k < m_positions.size() / 2; ++k) {
        const QPoint at = Position(k) + QPoint(entry->offsetX, entry->offsetY);
        // Only the first line of field 2 is looked up here.
        const QString text = k == 2 ? QStringLiteral("北京市") : QStringLiteral("V%1").arg(k);
        const QList<Word> found = page->Find(text);
        if (Position(k).isNull()) {
            EXPECT_TRUE(found.isEmpty()) << text.toStdString();
            continue;
        }
        ++placed;
        // Find compares whole words, so "V1" does not match "V10" and exactly one hit is required.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        EXPECT_NEAR(found[0].xMin, at.x() * kPointsPerUnit, kTolerance) << text.toStdString();
        EXPECT_NEAR(found[0].yMin, at.y() * kPointsPerUnit, kTolerance) << text.toStdString();
    }
    // This guards against a layout where almost nothing is placed and the loop passes with nothing
    // checked.
    EXPECT_GT(placed, 10);
    // The second line of field 2, one line height (the template's 12 points: 16 units) lower.
    ASSERT_EQ(page->Find("朝阳区").size(), 1);
    // 16 units × 0.75 = 12 points between the two lines' tops.
    EXPECT_NEAR(page->Find("朝阳区")[0].yMin - page->Find("北京市")[0].yMin, 16 * kPointsPerUnit,
                kTolerance);
    // Checks that the pdffonts listing names a UMing font.
    EXPECT_THAT(Fonts(pdf).toStdString(), testing::HasSubstr("UMing"));
}

TEST_F(PrintEndToEndTest, FailuresAreReportedAndNothingIsPrinted)
{
    const QString good = WriteWaybill(QStringLiteral("good.wbx"));
    const QString damaged = m_folder.file(QStringLiteral("UsersData/damaged.wbx"));
    // Bytes that cannot be a waybill, for the "damaged" message.
    testing_support::WriteAll(damaged, QByteArray("\xFF\xFE\xFF\x40xyz", 7));
    // A valid waybill whose image matches no template.
    WaybillData orphan;
    orphan.strImport = QStringLiteral("Nowhere.png");
    const QString noTemplate = m_folder.file(QStringLiteral("UsersData/orphan.wbx"));
    ASSERT_TRUE(WaybillFile::WriteFile(noTemplate, orphan));

    const struct
    {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"print", m_folder.file("UsersData/missing.wbx")}, "无法打开文件"},
        {{"print", damaged, "--pdf", m_folder.file("x.pdf")}, "不是快递单据或已损坏"},
        {{"print", noTemplate, "--pdf", m_folder.file("x.pdf")}, "的模板图片"},
        {{"print", good, "--printer", "No Such Printer 7"}, "找不到打印机“No Such Printer 7”"},
        {{"print", good, "--pdf", m_folder.file("no/such/folder/x.pdf")}, "无法写入 PDF 文件"},
    };
    for (const auto& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_THAT(r.err.toStdString(), testing::HasSubstr(c.message));
    }
    // No failing case may leave a PDF behind. The unwritable-folder case uses a different path, so
    // this checks the other cases.
    EXPECT_FALSE(QFile::exists(m_folder.file("x.pdf")));
    // A call with no file is a usage error and exits with 2, which keeps it apart from the
    // failures above, which exit with 1.
    EXPECT_EQ(Cli({"print"}).exitCode, 2);
}

TEST_F(PrintEndToEndTest, ThroughCupsTheFieldsLandWhereTheyLandInThePdf)
{
    if (QPrinterInfo::printerInfo(QString::fromLatin1(kQueue)).isNull())
        GTEST_SKIP() << "no CUPS queue " << kQueue << " (scripts/lib/test-services.sh adds it)";

    // The timestamp makes the job's file name unique, so a leftover job from an earlier run in the
    // cups-pdf folder cannot match.
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString wbx = WriteWaybill(QStringLiteral("e2e") + stamp + QStringLiteral(".wbx"));
    const QString direct = m_folder.file(QStringLiteral("direct.pdf"));
    // The direct PDF is the reference that the CUPS output is compared against.
    ASSERT_EQ(Cli({"print", wbx, "--pdf", direct}).exitCode, 0);
    // The program's own command line: print to the named printer, no window.
    QProcess dolvane;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window program run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    dolvane.setProcessEnvironment(env);
    dolvane.start(QStringLiteral(DOLVANE_PROGRAM_DIR "/Dolvane"),
                  {QStringLiteral("/pt"), wbx, QString::fromLatin1(kQueue)});
    // After a kill, the exit status is not NormalExit, so the next assertion fails instead of
    // waiting longer.
    if (!dolvane.waitForFinished(60000))
        dolvane.kill();
    ASSERT_EQ(dolvane.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(dolvane.exitCode(), 0) << dolvane.readAllStandardError().constData();

    // cups-pdf names the file after the job's title, the waybill's file name.
    const QDir out(CupsPdfFolder());
    QString printed;
    // Polls for up to 300 × 100 ms, about 30 s. A file counts only once ReadText can parse it,
    // since cups-pdf may still be writing it.
    for (int i = 0; i < 300 && printed.isEmpty(); ++i) {
        const QStringList names =
            out.entryList({QStringLiteral("*e2e") + stamp + QStringLiteral("*.pdf")}, QDir::Files);
        if (!names.isEmpty() && ReadText(out.filePath(names[0])))
            printed = out.filePath(names[0]);
        else
            QThread::msleep(100);
    }
    ASSERT_FALSE(printed.isEmpty()) << "no job output in " << out.path().toStdString();
    const auto page = ReadText(printed);
    EXPECT_NEAR(page->width, Mm(240), 1.0); // whole points
    EXPECT_NEAR(page->height, Mm(140), 1.0);

    // The printer's fonts come back without their text, so compare the ink around each field
    // with the PDF's, whose positions the test above checks: at 254 dpi a pixel is 0.1 mm.
    constexpr int dpi = 254;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const QByteArray a = RenderGray(direct, dpi, &w1, &h1);
    const QByteArray b = RenderGray(printed, dpi, &w2, &h2);
    // Removed before the assertions, so a failure does not leave the job in the output folder.
    QFile::remove(printed);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    const double pixelsPerPoint = dpi / 72.0;
    int compared = 0;
    const auto directPage = ReadText(direct);
    ASSERT_TRUE(directPage);
    for (const Word& word : directPage->words) {
        // The word box is converted from points to pixels (254 / 72 ≈ 3.53), rounded outward and
        // grown by 10 pixels (1 mm) on each side, so a small shift stays inside the area.
        const QRect area = QRectF(QPointF(word.xMin, word.yMin) * pixelsPerPoint,
                                  QPointF(word.xMax, word.yMax) * pixelsPerPoint)
                               .toAlignedRect()
                               .adjusted(-10, -10, 10, 10);
        // Each raster is read with its own width. The areas come from the direct PDF's words.
        const QRect expected = Ink(a, w1, area), got = Ink(b, w2, area);
        ASSERT_FALSE(expected.isNull());
        // 3 pixels is 0.3 mm, the same tolerance the PDF test uses.
        EXPECT_NEAR(got.left(), expected.left(), 3) << word.text.toStdString();
        EXPECT_NEAR(got.top(), expected.top(), 3) << word.text.toStdString();
        EXPECT_NEAR(got.right(), expected.right(), 3) << word.text.toStdString();
        EXPECT_NEAR(got.bottom(), expected.bottom(), 3) << word.text.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

// Qt hands a job to CUPS and reports success whatever CUPS answers: the queue is asked first,
// and a job refused at submission is still caught afterwards.
TEST_F(PrintEndToEndTest, APrinterThatTurnsJobsAwayIsToldApartFromOneThatTakesThem)
{
    const QString refusing = QString::fromLatin1(kRefusing);
    if (QPrinterInfo::printerInfo(QString::fromLatin1(kQueue)).isNull() ||
        QPrinterInfo::printerInfo(refusing).isNull())
        GTEST_SKIP() << "no CUPS queues " << kQueue << " and " << kRefusing
                     << " (scripts/lib/test-services.sh adds them)";
    using State = PrinterQueueState::State;
    const struct
    {
        const char* name;
        State state;
        const char* reason;
    } cases[] = {
        {kQueue, State::Accepting, ""},
        {kRefusing, State::Refusing, kRefusingReason},
        {"DolvaneNoSuchQueue", State::Missing, ""},
    };
    // For the accepting and missing queues the reason is empty, so the contains check always
    // passes. It only matters for the refusing queue.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PrinterQueueState queue = CheckPrinterQueue(QString::fromLatin1(c.name));
        EXPECT_EQ(queue.state, c.state);
        EXPECT_EQ(queue.takesJobs(), c.state == State::Accepting);
        EXPECT_EQ(queue.Message().isEmpty(), c.state == State::Accepting);
        EXPECT_TRUE(queue.Message().contains(QString::fromLatin1(c.reason)))
            << queue.Message().toStdString();
    }

    // Submitted without asking the queue first: Qt reports success, the print system did not.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(refusing);
    QPainter painter;
    // begin and end both succeed on the refusing queue. The refusal only shows afterwards.
    ASSERT_TRUE(painter.begin(&printer));
    painter.drawText(100, 100, QStringLiteral("x"));
    ASSERT_TRUE(painter.end());
    // RefusedSubmission must find the refusal and name the queue.
    EXPECT_THAT(RefusedSubmission(refusing).toStdString(), testing::HasSubstr(kRefusing));

    // The page printer asks first and starts no job.
    QString error;
    // With an empty page, PrintPage returns −1 and puts the queue's reason in error.
    EXPECT_EQ(WaybillPrinting::PrintPage(printer, {}, {}, &error), -1);
    EXPECT_THAT(error.toStdString(), testing::HasSubstr(kRefusingReason));
}

} // namespace
