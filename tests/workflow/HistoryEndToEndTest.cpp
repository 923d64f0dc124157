// A batch from the window through CUPS to the cups-pdf queue "DolvanePDF" that
// scripts/lib/test-services.sh sets up: one job per waybill, on the template's paper.

#include "../render/PdfProbe.h"
#include "WorkflowFixture.h"
#include "document/WaybillFile.h"
#include "history/PrintLog.h"

#include <QDateTime>
#include <QDir>
#include <QPrinterInfo>
#include <QThread>

namespace {

constexpr char kQueue[] = "DolvanePDF";

} // namespace

class HistoryEndToEndTest : public WorkflowTest
{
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
        const QString path = folder.file("UsersData/" + title + ".wbx");
        WaybillData data;
        data.strImport = QStringLiteral("SampleShunda.png");
        data.strTemplateName = title;
        data.arrValues = {QStringLiteral("张三"), QStringLiteral("13800000000")};
        ASSERT_TRUE(WaybillFile::WriteFile(path, data));
        PrintLogRecord r{"2024-04-01", title, "张三", "", "", path, "1", "0", title};
        ASSERT_EQ(PrintLog::RecordSave(folder.path(), r), PrintLog::SaveRecordResult::Added);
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
