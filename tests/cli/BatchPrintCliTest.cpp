// dolvane-cli batch-print, run as a separate process on a copy of the sample folder.

#include "document/WaybillFile.h"
#include "history/PrintLog.h"
#include "support/TestFolder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using testing_support::CliRun;
using testing_support::SampleFolder;

namespace {

// Per-page results of a rendered PDF; the tests compare width and height against the paper of each
// waybill's template, and the text against the waybill's recipient name.
struct PdfPage
{
    // In PDF points, 72 to the inch, as the pdfinfo pattern below captures them; Mm converts the
    // expected millimetres to the same unit.
    double width = 0, height = 0; // points
    QString text;
};

// Every page of a PDF file: its size (pdfinfo) and its text (pdftotext).
QList<PdfPage> Pages(const QString& pdf)
{
    QList<PdfPage> pages;
    QProcess info;
    // Giving a first and last page makes pdfinfo print one size line for each page, which the
    // pattern matches. Pages past 1000 would not be listed.
    info.start(QStringLiteral("pdfinfo"), {"-f", "1", "-l", "1000", pdf});
    // A tool that hangs is waited on for at most 30 seconds. Whatever output exists is read
    // afterwards, so a missing tool or a timeout gives fewer pages and fails the page-count
    // assertion.
    info.waitForFinished(30000);
    // With MultilineOption, ^ matches at the start of each line. Capture 1 is the page number, and
    // 2 and 3 are width and height. For example, "Page    2 size: 680.31 x 396.85 pts" gives page
    // 2, 680.31 by 396.85.
    static const QRegularExpression size(
        QStringLiteral(R"(^Page\s+(\d+) size:\s+([\d.]+) x ([\d.]+) pts)"),
        QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(QString::fromUtf8(info.readAllStandardOutput()));
         it.hasNext();) {
        const auto m = it.next();
        PdfPage page{m.captured(2).toDouble(), m.captured(3).toDouble(), {}};
        QProcess text;
        // One pdftotext run per page, with -f and -l both set to that page and "-" for standard
        // output, keeps each page's text apart. A name printed on the wrong page therefore fails.
        text.start(QStringLiteral("pdftotext"),
                   {"-f", m.captured(1), "-l", m.captured(1), pdf, "-"});
        text.waitForFinished(30000);
        page.text = QString::fromUtf8(text.readAllStandardOutput());
        pages.append(page);
    }
    return pages;
}

// At 25.4 mm to the inch and 72 points to the inch, 127 mm gives exactly 360 points and 230 mm
// about 651.97.
double Mm(double mm)
{
    return mm / 25.4 * 72.0;
}

class BatchPrintCliTest : public testing::Test
{
protected:
    // Every run is prefixed with the batch-print command, so tests pass only its options, and it
    // works on this test's own copy of the folder.
    CliRun Run(const QStringList& args) const
    {
        return testing_support::RunCli(m_folder.path(), QStringList{"batch-print"} + args);
    }

    // A waybill whose first value (the recipient name) is "N<key>", with its log record.
    void Add(const QString& key, const QString& time, const QString& templateName,
             const QString& import, const QString& print = "0")
    {
        // The key names both the waybill file and its log record, which is how PrintFlag finds the
        // record again.
        const QString path = m_folder.file("UsersData/" + key + ".wbx");
        WaybillData data{import, templateName, 0, 0, {"N" + key, "P" + key}};
        // A fatal assertion here leaves only Add, not the test; the test goes on and fails on
        // later checks.
        ASSERT_TRUE(WaybillFile::WriteFile(path, data));
        PrintLogRecord r{time, templateName, "N" + key, "", "", path, "1", print, key};
        // The record must be newly added, so each waybill in a test needs its own key.
        ASSERT_EQ(PrintLog::RecordSave(m_folder.path(), r), PrintLog::SaveRecordResult::Added);
    }
    QString PrintFlag(const QString& key) const
    {
        // Looks the record up again in the folder's log, so it sees what the separate process
        // wrote there.
        return PrintLog::FindRecord(m_folder.path(), key)->strPrint;
    }
    // A value that is not an array gives an empty list, so a missing summary entry compares as
    // empty.
    static QStringList Strings(const QJsonValue& array)
    {
        QStringList out;
        for (const QJsonValue& v : array.toArray())
            out << v.toString();
        return out;
    }

    SampleFolder m_folder;
    // The expected page sizes below are these dimensions.
    const QString kShunda = QStringLiteral("示例顺达快递"); // 230 × 127 mm
    const QString kYunjie = QStringLiteral("示例云捷物流"); // 240 × 140 mm
};

TEST_F(BatchPrintCliTest, PdfHasOnePagePerWaybillOnItsTemplatesPaperAndMarksThem)
{
    Add("k1", "2024-05-01", kShunda, "SampleShunda.png");
    Add("k2", "2024-05-01", kYunjie, "SampleYunjie.png");
    // Print flag "1": the default type leaves it out, and it keeps its flag.
    Add("k3", "2024-05-02", kShunda, "SampleShunda.png", "1"); // printed already
    // A time that is not a date: reported with the reason "date", never marked.
    Add("k4", "5月2日", kShunda, "SampleShunda.png");
    Add("k5", "2024-05-02", kShunda, "SampleShunda.png");
    // Overwriting the file after Add keeps its log record but leaves a waybill that cannot be
    // read, reported with the reason "print".
    testing_support::WriteAll(m_folder.file("UsersData/k5.wbx"), "damaged");
    Add("k6", "2024-05-03", kShunda, "SampleShunda.png");
    Add("k7", "2024-05-04", kShunda, "SampleShunda.png"); // after the range

    const QString pdf = m_folder.file("batch.pdf");
    const CliRun r = Run({"--from", "2024-05-01", "--to", "2024-05-03", "--pdf", pdf});
    // Two waybills could not be printed: reported, and a non-zero exit.
    EXPECT_EQ(r.exitCode, 1);
    const QJsonObject summary = r.json().object();
    // k3 is already printed, k4 and k5 are skipped, and k7 lies after --to, so only three are
    // printed, in the order they were added. That order is also the page order checked below.
    EXPECT_EQ(Strings(summary["printed"]), (QStringList{"k1", "k2", "k6"}));
    const QJsonArray skipped = summary["skipped"].toArray();
    ASSERT_EQ(skipped.size(), 2);
    EXPECT_EQ(skipped[0]["key"].toString(), "k4");
    EXPECT_EQ(skipped[0]["reason"].toString(), "date");
    EXPECT_EQ(skipped[1]["key"].toString(), "k5");
    EXPECT_EQ(skipped[1]["reason"].toString(), "print");
    // Each skipped key is also named on standard error, beside the JSON summary.
    EXPECT_TRUE(r.err.contains("k4") && r.err.contains("k5")) << r.err.constData();

    const QList<PdfPage> pages = Pages(pdf);
    ASSERT_EQ(pages.size(), 3);
    // Millimetres per printed page: k2 uses the other template, so the middle page is the larger
    // one.
    const double sizes[][2] = {{230, 127}, {240, 140}, {230, 127}};
    const char* names[] = {"Nk1", "Nk2", "Nk6"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pages[i].width, Mm(sizes[i][0]), 1.0) << i;
        EXPECT_NEAR(pages[i].height, Mm(sizes[i][1]), 1.0) << i;
        EXPECT_TRUE(pages[i].text.contains(names[i])) << pages[i].text.toStdString();
    }
    for (const char* key : {"k1", "k2", "k6", "k3"})
        EXPECT_EQ(PrintFlag(key), "1") << key;
    // Skipped waybills and those outside the range keep "0"; only printed ones are marked.
    for (const char* key : {"k4", "k5", "k7"})
        EXPECT_EQ(PrintFlag(key), "0") << key;
    // No file with the .part suffix is left next to the PDF.
    EXPECT_FALSE(QFile::exists(pdf + ".part"));

    // Again: nothing is left to print (the record without a date is reported each time), and
    // no file is written.
    const CliRun again = Run({"--from", "2024-05-01", "--to", "2024-05-01", "--template", kShunda,
                              "--pdf", m_folder.file("none.pdf")});
    // k1 is now marked, so nothing of the first date and template is left to print. k4 is still
    // skipped, and no PDF is created when no page would be printed.
    EXPECT_TRUE(again.json().object()["printed"].toArray().isEmpty());
    EXPECT_EQ(again.json().object()["skipped"].toArray().size(), 1);
    EXPECT_FALSE(QFile::exists(m_folder.file("none.pdf")));

    // Type 1 reprints the printed ones of one template.
    const CliRun reprint = Run({"--from", "2024-05-01", "--to", "2024-05-04", "--template", kShunda,
                                "--type", "1", "--pdf", pdf});
    // Over 05-01 to 05-04 with type 1, only records with flag "1" of that template are taken.
    // These are k1, k3 and k6; k7 is in range but unprinted, k2 belongs to the other template, and
    // k4 has no date.
    EXPECT_EQ(Strings(reprint.json().object()["printed"]), (QStringList{"k1", "k3", "k6"}));
}

TEST_F(BatchPrintCliTest, UsageAndFailures)
{
    Add("k1", "2024-05-01", kShunda, "SampleShunda.png");
    struct Case
    {
        const char* what;
        QStringList args;
        int exitCode;
        const char* error; // part of standard error
    };
    // Argument errors exit with 2 and a usage text; errors after the arguments are accepted exit
    // with 1.
    const Case cases[] = {
        {"no end date", {"--from", "2024-05-01"}, 2, "usage"},
        {"type out of range",
         {"--from", "2024-05-01", "--to", "2024-05-01", "--type", "3"},
         2,
         "usage"},
        {"printer and pdf",
         {"--from", "2024-05-01", "--to", "2024-05-01", "--printer", "x", "--pdf", "x.pdf"},
         2,
         "usage"},
        {"bad start date",
         {"--from", "2024-05-41", "--to", "2024-05-01"},
         1,
         "过滤设置中提取开始日期出错"},
        {"no such printer",
         {"--from", "2024-05-01", "--to", "2024-05-01", "--printer", "No Such Printer 7"},
         1,
         "找不到打印机“No Such Printer 7”"},
        {"pdf folder missing",
         {"--from", "2024-05-01", "--to", "2024-05-01", "--pdf", "/no/such/folder/x.pdf"},
         1,
         "无法写入 PDF 文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.error)))
            << r.err.constData();
        // No case gets as far as marking, so k1 keeps "0" after every one.
        EXPECT_EQ(PrintFlag("k1"), "0");
    }

    // A log that cannot be read is not written over.
    testing_support::WriteAll(m_folder.file("UsersLog/PrintLog.xml"), "<PrintLog><String");
    // A log that cannot be parsed fails the run with exit code 1 and must stay byte for byte as
    // written.
    const CliRun r = Run({"--from", "2024-05-01", "--to", "2024-05-01", "--pdf", "x.pdf"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(testing_support::ReadAll(m_folder.file("UsersLog/PrintLog.xml")),
              "<PrintLog><String");
}

// "DolvaneRefusing" of scripts/lib/test-services.sh rejects every job: a refused job is no
// printed waybill, and the batch stops there instead of trying every further one.
TEST_F(BatchPrintCliTest, AQueueThatRefusesJobsStopsTheBatchAndMarksNothing)
{
    const QString queue = QStringLiteral("DolvaneRefusing");
    // Without that print queue installed, the test is skipped rather than failed.
    if (QPrinterInfo::printerInfo(queue).isNull())
        GTEST_SKIP() << "no CUPS queue DolvaneRefusing (scripts/lib/test-services.sh adds it)";
    Add("k1", "2024-05-01", kShunda, "SampleShunda.png");
    Add("k2", "2024-05-01", kShunda, "SampleShunda.png");

    const CliRun r = Run({"--from", "2024-05-01", "--to", "2024-05-01", "--printer", queue});
    EXPECT_EQ(r.exitCode, 1);
    const QString err = QString::fromUtf8(r.err);
    // The message names the waybill being printed, the refusal, the reason text the queue gives,
    // and how many waybills were left unprinted.
    EXPECT_TRUE(err.contains(QStringLiteral("打印标识为\"k1\"的单据时出错")) &&
                err.contains(QStringLiteral("打印机“DolvaneRefusing”拒绝接受打印作业")) &&
                err.contains(QStringLiteral("rejecting jobs for the tests")) &&
                err.contains(QStringLiteral("批量打印已停止,其余 1 张单据没有打印")))
        << r.err.constData();
    const QJsonObject summary = r.json().object();
    // Both waybills were selected, but only k1 was tried: it is the one skipped entry, and k2 is
    // not listed at all.
    EXPECT_EQ(summary["selected"].toInt(), 2);
    EXPECT_TRUE(Strings(summary["printed"]).isEmpty());
    const QJsonArray skipped = summary["skipped"].toArray();
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_EQ(skipped[0]["key"].toString(), "k1");
    EXPECT_EQ(skipped[0]["reason"].toString(), "printer");
    EXPECT_EQ(PrintFlag("k1"), "0");
    EXPECT_EQ(PrintFlag("k2"), "0");

    // The single-waybill print command fails the same way and names the queue.
    const CliRun single = testing_support::RunCli(
        m_folder.path(), {"print", m_folder.file("UsersData/k1.wbx"), "--printer", queue});
    EXPECT_EQ(single.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(single.err).contains(queue)) << single.err.constData();
}

} // namespace
