// Batch printing to PDF: `dolvane-cli batch-print --pdf` over 1,000 logged waybills, side by
// side with gLabels' `glabels-3-batch` merging 1,000 labels from a CSV file into a PDF, with a
// label of the same paper and the same text fields at the same places (bench/setup-glabels.sh
// installs it). Both are run as programs, timed on the wall clock; the counter "per_page" is
// the time per waybill or label. Also the cost of writing the batch's marks to the log every
// 20 waybills against only once at the end.
#include "document/WaybillFile.h"
#include "history/BatchPrint.h"
#include "history/PrintLog.h"
#include "templates/TemplateLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kWaybills = 1000;
const QString kImport = QStringLiteral("SampleShunda.png"); // paper 230 × 127 mm
const QString kTemplate = QStringLiteral("示例顺达快递");

void CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

QString Value(int waybill, int field)
{
    return QStringLiteral("收件%1-%2").arg(waybill).arg(field);
}

// A copy of the staged program folder with kWaybills logged waybills of one template, every
// field filled, and the positions of its placed fields (drawing units).
struct BatchFolder
{
    BatchFolder()
    {
        CopyTree(QStringLiteral(DOLVANE_PROGRAM_DIR), dir.path());
        const QString layout = TemplateLayout::LayoutFileName(kImport);
        fields = int(
            TemplateLayout::ReadFieldList(TemplateLayout::ElementPath(dir.path(), layout)).size());
        QVector<qint32> offsets(2 * fields, 0);
        TemplateLayout::ReadPositions(TemplateLayout::CoordinatePath(dir.path(), layout), offsets);
        for (int k = 0; k < fields; ++k) {
            const QPoint at(offsets[2 * fields - 1 - 2 * k], offsets[2 * fields - 2 - 2 * k]);
            if (!at.isNull())
                placed.append({k, at});
        }
        QByteArray log = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PrintLog>\r\n";
        for (int i = 0; i < kWaybills; ++i) {
            const QString key = QStringLiteral("2024%1").arg(i, 10, 10, QLatin1Char('0'));
            const QString path =
                dir.path() + QStringLiteral("/UsersData/") + key + QStringLiteral(".wbx");
            WaybillData data{kImport, kTemplate, 0, 0, {}};
            for (int k = 0; k < fields; ++k)
                data.arrValues.append(Value(i, k));
            WaybillFile::WriteFile(path, data);
            log += QStringLiteral("<String Time=\"2024-05-01\" TemplateName=\"%1\" Name=\"%2\" "
                                  "Address=\"\" Phone=\"\" FileName=\"%3\" View=\"1\" "
                                  "Print=\"0\" Key=\"%4\"/>\r\n")
                       .arg(kTemplate, data.arrValues[0], path, key)
                       .toUtf8();
        }
        originalLog = log + "</PrintLog>\r\n";
        ResetLog();
    }
    void ResetLog() const
    {
        QFile f(PrintLog::LogPath(dir.path()));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(originalLog);
    }

    QTemporaryDir dir;
    int fields = 0;
    QList<std::pair<int, QPoint>> placed;
    QByteArray originalLog;
};

BatchFolder& Folder()
{
    static BatchFolder folder;
    return folder;
}

QString Mm(int units)
{
    return QString::number(units * 25.4 / 96.0, 'f', 2) + QStringLiteral("mm");
}

// The gLabels document: one label of the waybill's paper, a text object with a merge field at
// each placed field's position, in the waybill's font size, merged from data.csv.
// (An object needs its affine matrix: without one it is drawn at scale zero.)
void WriteGlabelsInput(const BatchFolder& folder, const QString& dir)
{
    QString objects;
    for (const auto& [k, at] : folder.placed) {
        objects += QStringLiteral(
                       "<Object-text x=\"%1\" y=\"%2\" w=\"60mm\" h=\"6mm\" justify=\"Left\" "
                       "valign=\"Top\" auto_shrink=\"False\" a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" "
                       "a4=\"0\" a5=\"0\"><Span font_family=\"AR PL UMing CN\" "
                       "font_size=\"11\" font_weight=\"Regular\" font_italic=\"False\" "
                       "color=\"0x0066ffff\" line_spacing=\"1\"><Field name=\"f%3\"/></Span>"
                       "</Object-text>\n")
                       .arg(Mm(at.x()), Mm(at.y()))
                       .arg(k);
    }
    const QString document =
        QStringLiteral(
            "<?xml version=\"1.0\"?>\n"
            "<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
            "<Template brand=\"Dolvane\" part=\"waybill\" size=\"Other\" "
            "width=\"230mm\" height=\"127mm\" description=\"Waybill\">\n"
            "<Label-rectangle id=\"0\" width=\"230mm\" height=\"127mm\" round=\"0pt\" "
            "x_waste=\"0pt\" y_waste=\"0pt\">\n<Markup-margin size=\"0pt\"/>\n"
            "<Layout nx=\"1\" ny=\"1\" x0=\"0pt\" y0=\"0pt\" dx=\"230mm\" dy=\"127mm\"/>\n"
            "</Label-rectangle>\n</Template>\n"
            "<Objects id=\"0\" rotate=\"False\">\n%1</Objects>\n"
            "<Merge type=\"Text/Comma/Line1Keys\" src=\"%2/data.csv\"/>\n"
            "</Glabels-document>\n")
            .arg(objects, dir);
    QFile out(dir + QStringLiteral("/waybill.glabels"));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(document.toUtf8());

    QStringList header;
    for (const auto& [k, at] : folder.placed)
        header << QStringLiteral("f%1").arg(k);
    QByteArray csv = header.join(u',').toUtf8() + '\n';
    for (int i = 0; i < kWaybills; ++i) {
        QStringList row;
        for (const auto& [k, at] : folder.placed)
            row << Value(i, k);
        csv += row.join(u',').toUtf8() + '\n';
    }
    QFile data(dir + QStringLiteral("/data.csv"));
    data.open(QIODevice::WriteOnly | QIODevice::Truncate);
    data.write(csv);
}

// Runs a program to its end; false (with the reason in `error`) when it failed.
bool Run(const QString& program, const QStringList& args, QString* error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit) {
        *error = program + QStringLiteral(" did not finish");
        return false;
    }
    if (p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAll()).right(400);
        return false;
    }
    return true;
}

int Pages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished();
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype at = info.indexOf(QStringLiteral("Pages:"));
    return at < 0 ? 0 : info.mid(at + 6).section(u'\n', 0, 0).trimmed().toInt();
}

void SetPerPage(benchmark::State& state)
{
    state.counters["per_page"] =
        benchmark::Counter(double(kWaybills) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DolvaneBatchPdf(benchmark::State& state)
{
    const BatchFolder& folder = Folder();
    const QString cli = QStringLiteral(DOLVANE_PROGRAM_DIR "/dolvane-cli");
    const QString pdf = folder.dir.path() + QStringLiteral("/batch.pdf");
    QString error;
    for (auto _ : state) {
        state.PauseTiming();
        folder.ResetLog();
        state.ResumeTiming();
        if (!Run(cli,
                 {"--folder", folder.dir.path(), "batch-print", "--from", "2024-05-01", "--to",
                  "2024-05-01", "--template", kTemplate, "--pdf", pdf},
                 &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    if (Pages(pdf) != kWaybills)
        state.SkipWithError("the PDF does not have a page per waybill");
    SetPerPage(state);
}
BENCHMARK(BM_DolvaneBatchPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GlabelsBatchPdf(benchmark::State& state)
{
    const QString glabels = QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch"));
    if (glabels.isEmpty()) {
        state.SkipWithError("glabels-3-batch is not installed (bench/setup-glabels.sh)");
        return;
    }
    const BatchFolder& folder = Folder();
    const QString dir = folder.dir.path() + QStringLiteral("/glabels");
    QDir().mkpath(dir);
    WriteGlabelsInput(folder, dir);
    const QString pdf = dir + QStringLiteral("/labels.pdf");
    QString error;
    for (auto _ : state) {
        if (!Run(glabels, {"-o", pdf, dir + QStringLiteral("/waybill.glabels")}, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    if (Pages(pdf) != kWaybills)
        state.SkipWithError("the PDF does not have a page per label");
    SetPerPage(state);
}
BENCHMARK(BM_GlabelsBatchPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The batch's own work on the log with printing left out: selection, and the marks written
// every 20 waybills (argument 20) or once at the end (argument 0).
void BM_BatchMarks(benchmark::State& state)
{
    const BatchFolder& folder = Folder();
    BatchPrint::Options options;
    options.nMarkEvery = int(state.range(0));
    const BatchFilter filter{QStringLiteral("2024-05-01"), QStringLiteral("2024-05-01"), kTemplate,
                             QStringLiteral("未打印单据")};
    for (auto _ : state) {
        state.PauseTiming();
        folder.ResetLog();
        state.ResumeTiming();
        const BatchResult r = BatchPrint::RunBatch(
            folder.dir.path(), filter, [](const QString&) { return QString(); },
            [](const QString&) {}, {}, options);
        if (r.printed.size() != kWaybills || !r.bMarksWritten)
            state.SkipWithError("the batch did not mark every waybill");
    }
    SetPerPage(state);
}
BENCHMARK(BM_BatchMarks)->Arg(20)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
