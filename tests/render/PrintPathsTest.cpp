// The program's window printing through CUPS to the cups-pdf queue "DolvanePDF" that
// scripts/lib/test-services.sh sets up: quick print, the print dialog (accepted by the test)
// and print setup followed by quick print all land on the template's paper, every field where
// the headless print of the same waybill puts it.

#include "PdfProbe.h"
#include "document/ApplicationPrinter.h"
#include "document/DolvaneView.h"
#include "shell/PrintDialogs.h"
#include "templates/TemplateCatalog.h"
#include "workflow/WorkflowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

using namespace pdf_probe;

namespace {

// The tests are skipped unless QPrinterInfo knows this queue.
constexpr char kQueue[] = "DolvanePDF";

// A printed page rendered at 254 dpi, where a pixel is 0.1 mm.
struct Rendered
{
    // Words and page size from ReadText. grey, width and height come from RenderGray at kDpi.
    Page page;
    QByteArray grey;
    int width = 0, height = 0;
};
constexpr int kDpi = 254;

class PrintPathsTest : public WorkflowTest
{
protected:
    void SetUp() override
    {
        // A skip here stops the fixture before the workflow setup runs.
        if (QPrinterInfo::printerInfo(QString::fromLatin1(kQueue)).isNull())
            GTEST_SKIP() << "no CUPS queue " << kQueue << " (scripts/lib/test-services.sh adds it)";
        WorkflowTest::SetUp();
    }
    void TearDown() override
    {
        // Clears the dialog hook, whose lambdas capture the test's locals, so no later dialog can
        // call them.
        PrintDialogs::SetHook({});
        WorkflowTest::TearDown();
    }

    // The job that cups-pdf wrote for the waybill's file name, taken out of its folder.
    std::optional<Rendered> TakeJob(const QString& wbx)
    {
        // Polls up to 300 × 100 ms. The job file is removed once read, so the next print of the
        // same waybill cannot return this job again.
        const QDir out(CupsPdfFolder());
        const QString pattern =
            QStringLiteral("*") + QFileInfo(wbx).completeBaseName() + QStringLiteral("*.pdf");
        for (int i = 0; i < 300; ++i) {
            const QStringList names = out.entryList({pattern}, QDir::Files);
            if (!names.isEmpty()) {
                const QString path = out.filePath(names[0]);
                if (const auto page = ReadText(path)) {
                    Rendered r{*page, {}};
                    // grey stays empty if rendering fails, but the job is still returned.
                    r.grey = RenderGray(path, kDpi, &r.width, &r.height);
                    QFile::remove(path);
                    return r;
                }
            }
            QThread::msleep(100);
        }
        return std::nullopt;
    }
};

TEST_F(PrintPathsTest, EveryPathPrintsOnTheTemplatesPaperWithTheFieldsInPlace)
{
    const struct
    {
        const char* what;
        int width, height; // tenths of a millimetre
    } papers[] = {{"wider than tall", 2300, 1270}, {"taller than wide", 2200, 2600}};
    // When this is set, the dialogs are saved as pictures into that folder.
    const QString shots = qEnvironmentVariable("DOLVANE_SCREENSHOTS");

    for (const auto& paper : papers) {
        SCOPED_TRACE(paper.what);
        // The paper is changed before the template is opened, so the new document picks it up.
        ASSERT_TRUE(TemplateCatalog::SetPaperSize(folder.path(), QStringLiteral("SampleShunda.png"),
                                                  paper.width, paper.height));
        doc()->OnNewDocument();
        OpenTemplate(kShunda);
        for (QStandardItem* entry : form()->RecipientEntries() + form()->SenderEntries())
            grid()->ChangeValue(entry, QStringLiteral("W%1").arg(entry->row()));
        // Saving gives the waybill a file name, which both the CLI and the cups-pdf job name
        // depend on.
        ASSERT_TRUE(Commands().execute(Cmd::FileSave));
        const QString wbx = doc()->GetPathName();

        // Where the headless print puts every field (its own test checks those places).
        const QString reference = folder.file(QStringLiteral("reference.pdf"));
        ASSERT_EQ(
            testing_support::RunCli(folder.path(), {"print", wbx, "--pdf", reference}).exitCode, 0);
        const auto words = ReadText(reference);
        ASSERT_TRUE(words && words->words.size() > 10);
        EXPECT_NEAR(words->width, Mm(paper.width / 10.0), kTolerance);
        EXPECT_NEAR(words->height, Mm(paper.height / 10.0), kTolerance);

        // 1. Quick print on the ribbon's printer.
        frame->m_strPrinter = QString::fromLatin1(kQueue);
        ASSERT_TRUE(Commands().execute(Cmd::FilePrintDirect));
        const auto quick = TakeJob(wbx);
        ASSERT_TRUE(quick);

        // 2. The print dialog, starting from the application's printer; its page tab shows the
        //    template's paper.
        frame->m_strPrinter.clear();
        QSizeF pageTab;
        bool setupShown = false;
        PrintDialogs::SetHook([&](QDialog* dialog) {
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            // An ASSERT inside the lambda only returns from the lambda, so the dialog then stays
            // open.
            ASSERT_NE(printers, nullptr);
            printers->setCurrentIndex(printers->findText(QString::fromLatin1(kQueue)));
            // Armed before the properties button is clicked, so it can fire while that window is
            // open.
            QTimer::singleShot(200, dialog, [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* width = w->findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"));
                    auto* height = w->findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"));
                    // Skips hidden windows, the print dialog itself, and windows without both
                    // page-size spin boxes.
                    if (!w->isVisible() || w == dialog || !width || !height)
                        continue;
                    pageTab = QSizeF(width->value(), height->value());
                    if (!shots.isEmpty())
                        w->grab().save(
                            shots + QStringLiteral("/print-dialog-page-%1.png").arg(paper.width));
                    // Queued, so the window closes after this handler returns.
                    QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection);
                }
            });
            if (auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties")))
                properties->click();
            if (!shots.isEmpty())
                dialog->grab().save(shots + QStringLiteral("/print-dialog.png"));
            dialog->accept();
        });
        ASSERT_TRUE(Commands().execute(Cmd::FilePrint));
        // The page tab shows millimetres: 230.0 for a width of 2300.
        EXPECT_NEAR(pageTab.width(), paper.width / 10.0, 0.01);
        EXPECT_NEAR(pageTab.height(), paper.height / 10.0, 0.01);
        const auto printed = TakeJob(wbx);
        ASSERT_TRUE(printed);

        // 3. Print setup chooses the printer; quick print then uses it.
        PrintDialogs::SetHook([&](QDialog* dialog) {
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("PrinterName"));
            ASSERT_NE(printers, nullptr);
            printers->setCurrentIndex(printers->findText(QString::fromLatin1(kQueue)));
            setupShown = true;
            if (!shots.isEmpty())
                dialog->grab().save(shots + QStringLiteral("/print-setup.png"));
            dialog->accept();
        });
        // (The application's handler of the command runs the view's setup.)
        setupShown = false;
        frame->view()->OnFilePrintSetup();
        EXPECT_TRUE(setupShown);
        // After setup, the application's printer is the queue picked in the dialog.
        EXPECT_EQ(frame->applicationPrinter()->CurrentName(), QString::fromLatin1(kQueue));
        ASSERT_TRUE(Commands().execute(Cmd::FilePrintDirect));
        const auto afterSetup = TakeJob(wbx);
        ASSERT_TRUE(afterSetup);

        const double pixelsPerPoint = kDpi / 72.0;
        for (const auto& [path, job] :
             {std::pair{"print dialog", &*printed}, {"print setup", &*afterSetup}}) {
            SCOPED_TRACE(path);
            EXPECT_NEAR(job->page.width, Mm(paper.width / 10.0), 1.0); // whole points
            EXPECT_NEAR(job->page.height, Mm(paper.height / 10.0), 1.0);
            // Ink indexes by row width over the same areas, so both rasters must match quick
            // print's size.
            ASSERT_EQ(job->width, quick->width);
            ASSERT_EQ(job->height, quick->height);
            for (const Word& word : words->words) {
                const QRect area = QRectF(QPointF(word.xMin, word.yMin) * pixelsPerPoint,
                                          QPointF(word.xMax, word.yMax) * pixelsPerPoint)
                                       .toAlignedRect()
                                       .adjusted(-10, -10, 10, 10);
                const QRect expected = Ink(quick->grey, quick->width, area);
                const QRect got = Ink(job->grey, job->width, area);
                ASSERT_FALSE(expected.isNull()) << word.text.toStdString();
                // 0.3 mm: 3 pixels.
                EXPECT_NEAR(got.left(), expected.left(), 3) << word.text.toStdString();
                EXPECT_NEAR(got.top(), expected.top(), 3) << word.text.toStdString();
                EXPECT_NEAR(got.right(), expected.right(), 3) << word.text.toStdString();
                EXPECT_NEAR(got.bottom(), expected.bottom(), 3) << word.text.toStdString();
            }
        }
        // Quick print's page size is checked here, since the loop above covers only the other two
        // paths.
        EXPECT_NEAR(quick->page.width, Mm(paper.width / 10.0), 1.0);
        EXPECT_NEAR(quick->page.height, Mm(paper.height / 10.0), 1.0);
        // Cleared on each pass so the next paper starts with no hook.
        PrintDialogs::SetHook({});
    }
}

} // namespace
