// Cost of the print log operations as the log grows: recording a waybill save (read the log,
// find the key, add or update the record, write the log back) and selecting a batch.
#include "document/WaybillSave.h"
#include "history/BatchPrint.h"
#include "history/PrintLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString Key(int i)
{
    return QStringLiteral("2010%1").arg(i, 10, 10, QLatin1Char('0'));
}

// A program folder whose log holds n records of the size a real one has.
struct LogFolder
{
    explicit LogFolder(int n)
    {
        QDir().mkpath(dir.path() + QStringLiteral("/UsersLog"));
        QDir().mkpath(dir.path() + QStringLiteral("/UsersData"));
        QByteArray log = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PrintLog>\r\n";
        for (int i = 0; i < n; ++i) {
            log += QStringLiteral("<String Time=\"2010-05-%1\" TemplateName=\"EMS快递\" "
                                  "Name=\"张三\" Address=\"北京市海淀区中关村大街1号\" "
                                  "Phone=\"13900000000\" FileName=\"%2/UsersData/%3.wbx\" "
                                  "View=\"1\" Print=\"%4\" Key=\"%3\"/>\r\n")
                       .arg(10 + i % 20)
                       .arg(dir.path(), Key(i))
                       .arg(i % 2)
                       .toUtf8();
        }
        log += "</PrintLog>\r\n";
        original = log;
        reset();
    }
    void reset() const
    {
        QFile f(PrintLog::LogPath(dir.path()));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(original);
    }
    QTemporaryDir dir;
    QByteArray original;
};

PrintLogRecord SaveRecord(const QString& key)
{
    PrintLogRecord r;
    r.strTime = QStringLiteral("2010-05-12");
    r.strTemplateName = QStringLiteral("EMS快递");
    r.strName = QStringLiteral("李四");
    r.strAddress = QStringLiteral("上海市浦东新区");
    r.strPhone = QStringLiteral("13800000000");
    r.strFileName = QStringLiteral("/p/UsersData/") + key + QStringLiteral(".wbx");
    r.strView = QStringLiteral("1");
    r.strPrint = QStringLiteral("0");
    r.strKey = key;
    return r;
}

// Saving a waybill again: its record is the newest, found at the end of the walk.
void BM_SaveUpdatesRecord(benchmark::State& state)
{
    const int n = int(state.range(0));
    LogFolder folder(n);
    const PrintLogRecord record = SaveRecord(Key(n - 1));
    for (auto _ : state) {
        if (PrintLog::RecordSave(folder.dir.path(), record) != PrintLog::SaveRecordResult::Modified)
            state.SkipWithError("not modified");
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_SaveUpdatesRecord)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The first save of a new waybill: the key is looked for in vain, the record added last.
void BM_SaveAddsRecord(benchmark::State& state)
{
    const int n = int(state.range(0));
    LogFolder folder(n);
    const PrintLogRecord record = SaveRecord(Key(n));
    for (auto _ : state) {
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
        if (PrintLog::RecordSave(folder.dir.path(), record) != PrintLog::SaveRecordResult::Added)
            state.SkipWithError("not added");
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_SaveAddsRecord)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A batch over the whole log whose template matches no record: every record's date is
// parsed and compared, nothing is printed, nothing is written.
void BM_BatchSelection(benchmark::State& state)
{
    const int n = int(state.range(0));
    LogFolder folder(n);
    const BatchFilter filter{QStringLiteral("2010-05-01"), QStringLiteral("2010-05-31"),
                             QStringLiteral("顺丰"), QStringLiteral("全部单据")};
    for (auto _ : state) {
        BatchPrint::RunBatch(
            folder.dir.path(), filter, [](const QString&) { return QString(); },
            [](const QString&) {});
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_BatchSelection)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
