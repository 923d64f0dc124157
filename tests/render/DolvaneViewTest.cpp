// The view in the main window: font per template and its commands, the status bar
// coordinates, the scroll range and the printed flag.

#include "document/DolvaneView.h"

#include "document/ApplicationPrinter.h"
#include "document/DolvaneDoc.h"
#include "panes/FileView.h"
#include "panes/OutputWnd.h"
#include "shell/CommandIds.h"
#include "shell/PrintDialogs.h"
#include "shell/ShellFixture.h"
#include "support/TestFolder.h"
#include "templates/TemplateLayout.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QListWidget>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QScrollBar>

namespace {

// Opens the main frame before each test. View() and Doc() reach that frame's view and document,
// and OpenTemplate loads a sample template image from the test data folder.
class ViewTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenFrame();
    }
    CDolvaneView* View() const { return frame->view(); }
    CDolvaneDoc* Doc() const { return frame->document(); }

    // Puts the image name on the document, then has the file view load that image from the data
    // folder.
    void OpenTemplate(const QString& import)
    {
        Doc()->m_strImport = import;
        frame->fileView()->LoadTemplate(TemplateLayout::ImagePath(folder.path(), import));
    }
    // Reads the whole FontConfig.xml as UTF-8, so a test can compare its contents before and after
    // a save.
    QString FontFile() const
    {
        return QString::fromUtf8(testing_support::ReadAll(folder.file("FontConfig.xml")));
    }
    // Fills a local string with the ribbon control's text for the given command id.
    QString RibbonText(int id) const
    {
        QString text;
        frame->GetRibbonText(id, &text);
        return text;
    }
};

TEST_F(ViewTest, EachTemplateBringsItsFontAndOneWithoutAnEntryKeepsThePrevious)
{
    OpenTemplate("SampleFeihong.png"); // 黑体, 12 points, bold, black
    WaybillFont feihong;
    feihong.strFaceName = "黑体";
    // 12 points at 96 dpi is 12 × 96 / 72 = 16 pixels. It is stored here as −16, matching how the
    // view holds it.
    feihong.nHeight = -16;
    // A weight of 700 is bold, so the bold command must show as checked below.
    feihong.nWeight = 700;
    feihong.nColor = 0;
    EXPECT_EQ(View()->m_font, feihong);
    EXPECT_EQ(RibbonText(Cmd::FontSize), "12");
    EXPECT_TRUE(Commands().isChecked(Cmd::FontBold));

    // A template without a font entry leaves the font from the previous template in place.
    OpenTemplate("SampleJinqiao.png"); // no entry
    EXPECT_EQ(View()->m_font, feihong);

    // FontDefault resets the font to a default-constructed WaybillFont, whose size the ribbon
    // shows as 11.
    Commands().execute(Cmd::FontDefault);
    EXPECT_EQ(View()->m_font, WaybillFont());
    EXPECT_EQ(RibbonText(Cmd::FontSize), "11");
    EXPECT_FALSE(Commands().isChecked(Cmd::FontBold));
}

TEST_F(ViewTest, BoldTogglesZeroAndSevenHundredOnlyAndTheOthersToggle)
{
    const struct
    {
        int before;
        int after;
    } bold[] = {{0, 700}, {700, 0}, {400, 400}};
    for (const auto& c : bold) {
        View()->m_font.nWeight = c.before;
        // The check mark before the command is kept so the 400 case can be compared with it.
        const bool mark = Commands().isChecked(Cmd::FontBold);
        Commands().execute(Cmd::FontBold);
        EXPECT_EQ(View()->m_font.nWeight, c.after) << c.before;
        // Other weights leave the mark as it was.
        EXPECT_EQ(Commands().isChecked(Cmd::FontBold), c.after == 400 ? mark : c.after == 700);
    }
    // Each flag is toggled on and then off, so all three end at zero, which the sum below checks.
    for (int id : {Cmd::FontItalic, Cmd::FontUnderline, Cmd::FontStrikeOut}) {
        Commands().execute(id);
        EXPECT_TRUE(Commands().isChecked(id)) << id;
        Commands().execute(id);
        EXPECT_FALSE(Commands().isChecked(id)) << id;
    }
    EXPECT_EQ(View()->m_font.nItalic + View()->m_font.nUnderline + View()->m_font.nStrikeOut, 0);
}

// With no template open, save must leave the font file untouched and report the failure in the
// message window.
TEST_F(ViewTest, SaveNeedsAnOpenTemplateAndStoresTheFontForIt)
{
    const QString before = FontFile();
    Commands().execute(Cmd::FontSave);
    EXPECT_EQ(FontFile(), before);
    QListWidget* messages = frame->outputWnd()->messageList();
    ASSERT_GT(messages->count(), 0);
    EXPECT_TRUE(messages->item(messages->count() - 1)
                    ->text()
                    .contains("当前没有已打开的快递模板,保存字体设置失败!"));

    OpenTemplate("SampleFeihong.png");
    Commands().execute(Cmd::FontDefault);
    // The loaded font is first given weight 700, so the equality below also proves that Load
    // replaces it with the stored default.
    Commands().execute(Cmd::FontSave);
    WaybillFont saved;
    saved.nWeight = 700;
    ASSERT_TRUE(FontSettings::Load(folder.path(), "SampleFeihong", saved));
    EXPECT_EQ(saved, WaybillFont());
}

TEST_F(ViewTest, StatusBarAndScrollRangeFollowTheImage)
{
    OpenTemplate("SampleShunda.png");
    const QImage& image = Doc()->m_imgBackground;
    ASSERT_FALSE(image.isNull());
    // The view is made smaller than the image so both scroll bars have a range.
    View()->resize(300, 200);
    // Laid out at 96 dpi: one image pixel, one screen pixel.
    ASSERT_EQ(View()->viewport()->logicalDpiX(), 96);
    QScrollBar* h = View()->horizontalScrollBar();
    QScrollBar* v = View()->verticalScrollBar();
    // Each range is the image size minus the viewport size, in screen pixels.
    EXPECT_EQ(h->maximum(), image.width() - View()->viewport()->width());
    EXPECT_EQ(v->maximum(), image.height() - View()->viewport()->height());

    h->setValue(50);
    v->setValue(7);
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 40),
                     View()->viewport()->mapToGlobal(QPointF(30, 40)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(View()->viewport(), &move);
    // The image coordinate is the viewport point plus the scroll offset: 30 + 50 = 80 and 40 + 7 =
    // 47.
    EXPECT_EQ(frame->PaneText(Cmd::StatusCoordinates), "X:80 Y:47");

    // A new waybill has no image: nothing is left to scroll over.
    ASSERT_TRUE(Doc()->OnNewDocument());
    EXPECT_TRUE(Doc()->m_imgBackground.isNull());
    // With no image, the range is computed against 100 × 100. qMax keeps it at 0 when the viewport
    // is larger.
    EXPECT_EQ(h->maximum(), qMax(0, 100 - View()->viewport()->width()));
    EXPECT_EQ(v->maximum(), qMax(0, 100 - View()->viewport()->height()));
}

TEST_F(ViewTest, OnlyARealPrintOfAPlacedFieldMarksTheWaybillPrinted)
{
    if (QPrinterInfo::printerInfo("DolvanePDF").isNull())
        GTEST_SKIP() << "no CUPS queue DolvanePDF (scripts/lib/test-services.sh adds it)";
    frame->m_strPrinter = "DolvanePDF";
    OpenTemplate("SampleShunda.png");
    // Every field is given text, so only placement decides whether a print marks the waybill.
    Doc()->m_arrValues.fill("x");

    // A preview is not a real print, so the printed flag stays 0.
    Commands().execute(Cmd::FilePrintPreview);
    EXPECT_EQ(Doc()->m_bPrinted, 0);

    const QVector<qint32> placed = Doc()->m_arrOffsets;
    // With every offset at zero, no field counts as placed, and even a direct print leaves the
    // flag at 0.
    Doc()->m_arrOffsets.fill(0);
    Commands().execute(Cmd::FilePrintDirect);
    EXPECT_EQ(Doc()->m_bPrinted, 0);

    Doc()->m_arrOffsets = placed;
    Commands().execute(Cmd::FilePrintDirect);
    EXPECT_EQ(Doc()->m_bPrinted, 1);

    // An unknown printer cancels printing, and the operator is told: in a message box for
    // print and preview, in the message window for direct print (batch printing runs it).
    Doc()->m_bPrinted = 0;
    frame->m_strPrinter = "No Such Printer 7";
    CPromptService::clearRecords();
    Commands().execute(Cmd::FilePrint);
    Commands().execute(Cmd::FilePrintPreview);
    Commands().execute(Cmd::FilePrintDirect);
    EXPECT_EQ(Doc()->m_bPrinted, 0);
    const QString notFound = QStringLiteral("找不到打印机“No Such Printer 7”");
    // Only print and preview raise prompts; direct print reports to the message window instead.
    ASSERT_EQ(CPromptService::texts().size(), 2);
    for (const QString& text : CPromptService::texts())
        EXPECT_TRUE(text.startsWith(notFound)) << text.toStdString();
    const QListWidget* messages = frame->outputWnd()->messageList();
    EXPECT_TRUE(messages->item(messages->count() - 1)->text().contains(notFound));
}

} // namespace

namespace {

TEST_F(ViewTest, PreviewCheckMarkShowsWhetherThePreviewIsOpen)
{
    if (QPrinterInfo::printerInfo("DolvanePDF").isNull())
        GTEST_SKIP() << "no CUPS queue DolvanePDF (scripts/lib/test-services.sh adds it)";
    frame->m_strPrinter = "DolvanePDF";
    OpenTemplate("SampleShunda.png");
    bool checkedWhileOpen = false;
    // The hook runs while the preview dialog is open. It records the check mark at that moment,
    // then rejects the dialog so execute returns.
    PrintDialogs::SetHook([&](QDialog* preview) {
        checkedWhileOpen = Commands().isChecked(Cmd::FilePrintPreview);
        preview->reject();
    });
    // Two rounds show the mark clears after every close, not just the first one.
    for (int i = 0; i < 2; ++i) {
        checkedWhileOpen = false;
        ASSERT_TRUE(Commands().execute(Cmd::FilePrintPreview));
        EXPECT_TRUE(checkedWhileOpen);
        EXPECT_FALSE(Commands().isChecked(Cmd::FilePrintPreview));
        EXPECT_FALSE(Commands().action(Cmd::FilePrintPreview)->isChecked());
    }
    // Clears the hook so later tests get a real preview dialog.
    PrintDialogs::SetHook({});
}

// With no printer chosen, none configured and no system default, quick print takes the first
// installed printer and says so once; print and preview let the operator choose in the dialog.
TEST_F(ViewTest, WithoutAnyChosenPrinterQuickPrintTakesTheFirstInstalledAndSaysSo)
{
    // Skipped unless at least one printer is installed and there is no system default, because
    // only then does the fallback apply.
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (installed.isEmpty() || !QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "needs installed printers and no system default";
    OpenTemplate("SampleShunda.png");
    Doc()->m_arrValues.fill("x");
    const QListWidget* messages = frame->outputWnd()->messageList();
    const int before = messages->count();
    ASSERT_TRUE(Commands().execute(Cmd::FilePrintDirect));
    EXPECT_EQ(Doc()->m_bPrinted, 1);
    // The first quick print adds exactly one message, naming the first installed printer.
    ASSERT_EQ(messages->count(), before + 1);
    EXPECT_TRUE(messages->item(before)->text().contains(
        QStringLiteral("已使用第一台打印机“%1”").arg(installed.first())));
    // From now on it is the application's printer: the next job says nothing more.
    ASSERT_TRUE(Commands().execute(Cmd::FilePrintDirect));
    // The fallback printer is now the application printer, so the second job adds no message.
    EXPECT_EQ(messages->count(), before + 1);
    EXPECT_EQ(frame->applicationPrinter()->CurrentName(), installed.first());
}

} // namespace
