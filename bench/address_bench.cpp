// The smart address mode against the npm package address-parse 1.2.19, on the same order texts
// generated from the division table: fields read right per form, and lines per second.
//
// The peer runs under node as a black box (bench/address-parse/peer.js calls its documented
// parse()); it is installed with npm into the build tree on the first run.

#include "AddressCorpus.h"
#include "analysis/DivisionTable.h"
#include "analysis/OrderAnalysis.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using address_corpus::Line;

const char* const kPeerPackage = "address-parse@1.2.19";

const DivisionTable& Table()
{
    static const std::unique_ptr<DivisionTable> table =
        DivisionTable::Load(QStringLiteral(DOLVANE_SOURCE_DIR "/data/Division/Divisions.txt"));
    if (!table) {
        std::fprintf(stderr, "the division table cannot be read\n");
        std::exit(1);
    }
    return *table;
}

const QList<Line>& Corpus()
{
    static const QList<Line> lines =
        address_corpus::EveryCounty(Table()) + address_corpus::Mixed(Table(), 6000, 7);
    return lines;
}

int Width(const QString& text)
{
    return int(text.size()) * 12;
}

OrderAnalysis Ours(const Line& l)
{
    // The full-name switch on, so the address is the street alone, as the peer gives it.
    return AnalyseOrderText(l.text, ModeSmart, 1, Width, &Table());
}

// The folder the peer is installed in; empty when npm cannot install it.
QString PeerFolder()
{
    static const QString folder = [] {
        const QString dir = QStringLiteral(DOLVANE_BENCH_SCRATCH "/address-parse");
        if (QFile::exists(dir + QStringLiteral("/node_modules/address-parse/package.json")))
            return dir;
        QDir().mkpath(dir);
        QProcess npm;
        npm.setWorkingDirectory(dir);
        npm.start(QStringLiteral("npm"),
                  {QStringLiteral("install"), QStringLiteral("--no-audit"),
                   QStringLiteral("--no-fund"), QStringLiteral("--ignore-scripts"),
                   QStringLiteral("--prefix"), dir, QString::fromLatin1(kPeerPackage)});
        if (!npm.waitForFinished(300000) || npm.exitCode() != 0) {
            std::fprintf(stderr, "npm could not install %s: %s\n", kPeerPackage,
                         npm.readAllStandardError().constData());
            return QString();
        }
        return dir;
    }();
    return folder;
}

struct PeerRun
{
    double seconds = 0; // processor time of the parsing loop
    double wallSeconds = 0;
    QJsonArray results;
};

// One run of the peer over the whole corpus.
PeerRun RunPeer()
{
    PeerRun run;
    const QString folder = PeerFolder();
    if (folder.isEmpty())
        return run;
    static QTemporaryDir scratch;
    const QString texts = scratch.filePath(QStringLiteral("texts.json"));
    if (!QFile::exists(texts)) {
        QJsonArray array;
        for (const Line& l : Corpus())
            array << l.text;
        QFile file(texts);
        if (!file.open(QIODevice::WriteOnly))
            return run;
        file.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
    }
    QProcess node;
    node.start(QStringLiteral("node"),
               {QStringLiteral(DOLVANE_SOURCE_DIR "/bench/address-parse/peer.js"), folder, texts});
    if (!node.waitForFinished(600000) || node.exitCode() != 0) {
        std::fprintf(stderr, "the peer failed: %s\n", node.readAllStandardError().constData());
        return run;
    }
    const QJsonObject out = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    run.seconds = out[QStringLiteral("cpuNs")].toDouble() / 1e9;
    run.wallSeconds = out[QStringLiteral("ns")].toDouble() / 1e9;
    run.results = out[QStringLiteral("results")].toArray();
    return run;
}

// Numbers compared by their digits and masks: 0571-88886666 and 057188886666 are one number.
QStringList Numbers(const QStringList& numbers)
{
    QStringList out;
    for (const QString& n : numbers) {
        QString digits;
        for (QChar c : n)
            if (c.isDigit() || c == u'*')
                digits += c;
        if (!digits.isEmpty())
            out << digits;
    }
    out.sort();
    return out;
}

enum Field { Name, Phone, Street, Postcode, Province, City, District, FieldCount };
const char* const kFieldNames[] = {"name",     "phone", "street",  "postcode",
                                   "province", "city",  "district"};

struct Read
{
    QString f[FieldCount];
};

Read OursRead(const Line& l)
{
    const OrderAnalysis r = Ours(l);
    Read read;
    read.f[Name] = r.name;
    read.f[Phone] = Numbers(r.phone.split(QStringLiteral("\\n"))).join(u' ');
    read.f[Street] = QString(r.address).remove(QStringLiteral("\\n"));
    read.f[Postcode] = QString(r.postcode).remove(QStringLiteral("\\7"));
    read.f[Province] = r.province;
    read.f[City] = r.city;
    read.f[District] = r.district;
    return read;
}

Read PeerRead(const QJsonObject& o, const Line& l)
{
    const auto s = [&](const char* key) { return o[QLatin1String(key)].toString(); };
    Read read;
    read.f[Name] = s("name");
    read.f[Phone] = Numbers({s("mobile"), s("phone")}).join(u' ');
    read.f[Street] = s("details");
    read.f[Postcode] = s("zip_code");
    read.f[Province] = s("province");
    read.f[City] = s("city");
    read.f[District] = s("area");
    // Conventions that differ without being wrong: a municipality's districts under 市辖区, and
    // a county directly under its province given as its own city or under a placeholder.
    const QString city = read.f[City];
    if (l.city == l.province && (city == QStringLiteral("市辖区") || city == QStringLiteral("县")))
        read.f[City] = l.city;
    if (l.underProvince && (city.isEmpty() || city == l.district || city.contains(u"直辖")))
        read.f[City] = l.city;
    return read;
}

Read Expected(const Line& l)
{
    Read read;
    read.f[Name] = l.name;
    read.f[Phone] = Numbers({l.phone}).join(u' ');
    read.f[Street] = l.street;
    read.f[Postcode] = l.postcode;
    read.f[Province] = l.province;
    read.f[City] = l.city;
    read.f[District] = l.district;
    return read;
}

// Fields read right, per form, both sides; printed before the timings.
void ReportAccuracy(const PeerRun& peer)
{
    struct Tally
    {
        int lines = 0;
        int ours[FieldCount + 1] = {};
        int peer[FieldCount + 1] = {};
    };
    Tally tally[address_corpus::FormCount + 1];
    const QList<Line>& lines = Corpus();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& l = lines.at(i);
        const Read want = Expected(l);
        const Read ours = OursRead(l);
        const Read theirs =
            i < peer.results.size() ? PeerRead(peer.results.at(i).toObject(), l) : Read();
        for (Tally* t : {&tally[l.form], &tally[address_corpus::FormCount]}) {
            ++t->lines;
            bool oursAll = true;
            bool peerAll = true;
            for (int f = 0; f < FieldCount; ++f) {
                const bool o = ours.f[f] == want.f[f];
                const bool p = theirs.f[f] == want.f[f];
                t->ours[f] += o;
                t->peer[f] += p;
                oursAll = oursAll && o;
                peerAll = peerAll && p;
            }
            t->ours[FieldCount] += oursAll;
            t->peer[FieldCount] += peerAll;
        }
    }
    std::printf("Fields right, ours / address-parse, in %% of the lines:\n\n| form | lines |");
    for (const char* name : kFieldNames)
        std::printf(" %s |", name);
    std::printf(" all fields |\n|---|---:|");
    for (int f = 0; f <= FieldCount; ++f)
        std::printf("---:|");
    std::printf("\n");
    for (int form = 0; form <= address_corpus::FormCount; ++form) {
        const Tally& t = tally[form];
        if (t.lines == 0)
            continue;
        std::printf("| %s | %d |",
                    form < address_corpus::FormCount ? address_corpus::FormName(form) : "all",
                    t.lines);
        for (int f = 0; f <= FieldCount; ++f)
            std::printf(" %.1f / %.1f |", 100.0 * t.ours[f] / t.lines, 100.0 * t.peer[f] / t.lines);
        std::printf("\n");
    }
    std::printf("\n");
    std::fflush(stdout);
}

void BM_SmartMode(benchmark::State& state)
{
    const QList<Line>& lines = Corpus();
    for (auto _ : state) {
        for (const Line& l : lines)
            benchmark::DoNotOptimize(Ours(l));
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
    state.SetLabel("lines");
}
BENCHMARK(BM_SmartMode)->Unit(benchmark::kMillisecond);

// The processor time of the peer's own loop, measured inside node (start-up and reading the
// texts excluded), so both sides count processor time; its wall time is a counter.
void BM_AddressParse(benchmark::State& state)
{
    double wall = 0;
    for (auto _ : state) {
        const PeerRun run = RunPeer();
        if (run.results.isEmpty()) {
            state.SkipWithError("address-parse could not be run (node and npm needed)");
            return;
        }
        state.SetIterationTime(run.seconds);
        wall += run.wallSeconds;
    }
    state.counters["wall_s_per_run"] = wall / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * Corpus().size());
    state.SetLabel("lines");
}
BENCHMARK(BM_AddressParse)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ReportAccuracy(RunPeer());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
