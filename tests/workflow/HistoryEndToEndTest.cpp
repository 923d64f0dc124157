// A batch from the window through CUPS to the cups-pdf queue "DolvanePDF" that
// scripts/lib/test-services.sh sets up: one job per waybill, on the template's paper.

#include "../render/PdfProbe.h"
#include "WorkflowFixture.h"
#include "document/WaybillFile.h"
#include "history/PrintLog.h"
#include "panes/HistoryLists.h"
#include "shell/ribbon/RibbonBar.h"

#include <QDateTime>
#include <QDir>
#include <QPrinterInfo>
#include <QThread>

namespace {

constexpr char kQueue[] = "DolvanePDF";

} // namespace

class HistoryEndToEndTest : public WorkflowTest
{
protected:
    // A waybill of the sample template whose template name is its title (cups-pdf names a
    // job's file after it), with its unprinted record keyed by the title.
    void AddWaybill(const QString& title, const QString& time)
    {
        const QString path = folder.file("UsersData/" + title + ".wbx");
        WaybillData data;
        data.strImport = QStringLiteral("SampleShunda.png");
        data.strTemplateName = title;
        data.arrValues = {QStringLiteral("张三"), QStringLiteral("13800000000")};
        ASSERT_TRUE(WaybillFile::WriteFile(path, data));
        PrintLogRecord r{time, title, "张三", "", "", path, "1", "0", title};
        ASSERT_EQ(PrintLog::RecordSave(folder.path(), r), PrintLog::SaveRecordResult::Added);
    }
};

TEST_F(HistoryEndToEndTest, BatchSendsOneJobPerWaybillToTheQueue)
{
    if (QPrinterInfo::printerInfo(QString::fromLatin1(kQueue)).isNull())
        GTEST_SKIP() << "no CUPS queue " << kQueue << " (scripts/lib/test-services.sh adds it)";
    frame->m_strPrinter = QString::fromLatin1(kQueue);

    // cups-pdf names a job's file after its title, the waybill's template name: one name per
    // waybill tells the jobs apart.
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    QStringList titles;
    for (const char* suffix : {"A", "B", "C"}) {
        const QString title = QStringLiteral("batch") + stamp + QLatin1String(suffix);
        titles << title;
        AddWaybill(title, "2024-04-01");
    }

    ASSERT_TRUE(Commands().execute(Cmd::History));
    ASSERT_TRUE(frame->SetRibbonText(Cmd::BatchStartDate, "2024-04-01"));
    ASSERT_TRUE(frame->SetRibbonText(Cmd::BatchEndDate, "2024-04-01"));
    CPromptService::queueAnswer(false); // "所有模板": go on
    ASSERT_TRUE(Commands().execute(Cmd::BatchPrint));
    for (const QString& title : titles)
        EXPECT_EQ(PrintLog::FindRecord(folder.path(), title)->strPrint, "1");
    EXPECT_TRUE(Messages().last().endsWith(QStringLiteral("批量打印结束,打印了 3 张单据.")));

    const QDir out(pdf_probe::CupsPdfFolder());
    for (const QString& title : titles) {
        QString printed;
        for (int i = 0; i < 300 && printed.isEmpty(); ++i) {
            const QStringList names =
                out.entryList({QStringLiteral("*") + title + QStringLiteral("*.pdf")}, QDir::Files);
            if (!names.isEmpty() && pdf_probe::ReadText(out.filePath(names[0])))
                printed = out.filePath(names[0]);
            else
                QThread::msleep(100);
        }
        ASSERT_FALSE(printed.isEmpty())
            << "no job " << title.toStdString() << " in " << out.path().toStdString();
        const auto page = pdf_probe::ReadText(printed);
        EXPECT_NEAR(page->width, pdf_probe::Mm(230), 1.0) << title.toStdString();
        EXPECT_NEAR(page->height, pdf_probe::Mm(127), 1.0) << title.toStdString();
        EXPECT_EQ(out.entryList({QStringLiteral("*") + title + QStringLiteral("*.pdf")}).size(), 1);
        QFile::remove(printed);
    }
}

// "DolvaneRefusing" of scripts/lib/test-services.sh rejects every job: the history's print,
// quick print and a batch print nothing, mark nothing, and say which printer refused and why.
TEST_F(HistoryEndToEndTest, AQueueThatRefusesJobsLeavesEveryWaybillUnprinted)
{
    const QString queue = QStringLiteral("DolvaneRefusing");
    if (QPrinterInfo::printerInfo(queue).isNull())
        GTEST_SKIP() << "no CUPS queue DolvaneRefusing (scripts/lib/test-services.sh adds it)";
    frame->m_strPrinter = queue;
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString a = QStringLiteral("refused") + stamp + QStringLiteral("A");
    const QString b = QStringLiteral("refused") + stamp + QStringLiteral("B");
    AddWaybill(a, "2024-04-02");
    AddWaybill(b, "2024-04-02");
    ASSERT_TRUE(Commands().execute(Cmd::History));

    COutputList* unprinted = frame->outputWnd()->unprintedList();
    ASSERT_EQ(unprinted->count(), 2);
    unprinted->setCurrentRow(0);
    frame->outputWnd()->history()->OnPrint(unprinted);
    EXPECT_EQ(unprinted->count(), 2);
    EXPECT_EQ(frame->outputWnd()->printedList()->count(), 0);
    EXPECT_EQ(PrintLog::FindRecord(folder.path(), a)->strPrint, "0");
    // One message, with the key, the printer and its reason.
    const QStringList told = Messages().filter(queue);
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("打印标识为\"%1\"的单据时出错").arg(a)) &&
                told[0].contains(QStringLiteral("rejecting jobs for the tests")))
        << told[0].toStdString();

    // Quick print of the waybill the history opened: not printed.
    ASSERT_TRUE(Commands().execute(Cmd::FilePrintDirect));
    EXPECT_EQ(doc()->m_bPrinted, 0);
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("拒绝接受打印作业")));

    // The batch stops at the first waybill and keeps its tab open.
    ASSERT_TRUE(frame->SetRibbonText(Cmd::BatchStartDate, "2024-04-02"));
    ASSERT_TRUE(frame->SetRibbonText(Cmd::BatchEndDate, "2024-04-02"));
    CPromptService::queueAnswer(false); // "所有模板": go on
    ASSERT_TRUE(Commands().execute(Cmd::BatchPrint));
    EXPECT_EQ(PrintLog::FindRecord(folder.path(), a)->strPrint, "0");
    EXPECT_EQ(PrintLog::FindRecord(folder.path(), b)->strPrint, "0");
    const QStringList messages = Messages();
    EXPECT_TRUE(messages.filter(b).isEmpty());
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("批量打印已停止,打印了 0 / 2 张单据.")))
        << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.at(messages.size() - 2)
                    .endsWith(QStringLiteral("批量打印已停止,其余 1 张单据没有打印.")));
    EXPECT_TRUE(frame->ribbon()->IsContextCategoryVisible(1));
}
