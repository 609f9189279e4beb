// Collecting the bill of materials of 10^4 and 10^5 components and grouping them by
// "Comment" and "Footprint", beside python3 grouping the same rows (every value a component
// carries, folded keys) with a dict in one run. Goals: not slower than python3; time per
// component flat within 1.5x between the sizes.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QProcess>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/bom/BomModel.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "OffscreenApplication.h"
#include "testing/DesignBuilder.h"

namespace {

using namespace atlasdesk;

// 97 and 13 share no factor, so the pairs of comment and footprint repeat only after 97 * 13 =
// 1261 components. The python3 script has both numbers written out and must change with them.
constexpr int cComments = 97;
constexpr int cFootprints = 13;

// Odd numbers get a small k, even ones a capital K, so grouping has to ignore case. Components 5
// and 1266 share FP5 but read "5k" and "5K"; they belong on one line. Kept apart by case, the
// lines would double to 2522.
QString CommentOf(int I) {
    return (I % 2 ? QStringLiteral("%1k") : QStringLiteral("%1K")).arg(I % cComments);
}
QString FootprintOf(int I) {
    return QStringLiteral("FP%1").arg(I % cFootprints);
}

// python3 building each row's values and grouping the rows by their folded keys: seconds.
double PythonSeconds(int Components) {
    // Each row carries 41 values: the three named ones and 38 fillers. The script's assert needs
    // at least 1261 components; with fewer it exits with an error and the result here is 0.
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys,time\nn=int(sys.argv[1])\nt=time.perf_counter()\n"
                        "rows=[]\n"
                        "for i in range(n):\n"
                        "  v={'Designator':'R%d'%i,'Comment':('%dk' if i%2 else '%dK')%(i%97),"
                        "'Footprint':'FP%d'%(i%13)}\n"
                        "  for k in range(38): v['Value%d'%k]=str(k)\n"
                        "  rows.append(v)\n"
                        "lines={}\n"
                        "for v in rows: lines.setdefault((v['Comment'].upper(),v['Footprint'].upper()),[])"
                        ".append(v['Designator'])\n"
                        "assert len(lines)==97*13\n"
                        "print(time.perf_counter()-t)\n"),
         QString::number(Components)});
    if (!python.waitForFinished(600000) || python.exitCode() != 0) return 0;
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().toDouble();
}

void BM_CollectAndGroup(benchmark::State& state) {
    OffscreenApplication();
    const int count = static_cast<int>(state.range(0));
    // The design is built once, before the loop, so its cost is not in the figures.
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    for (int i = 0; i < count; ++i) {
        TFullComponent& component = design.FullComponent(sheet, QStringLiteral("R") + QString::number(i),
                                                         QStringLiteral("ID") + QString::number(i),
                                                         FootprintOf(i), {QStringLiteral("1")});
        // The "Comment" value is the part type.
        component.Comment = CommentOf(i);
        // The same text goes into the component's field and into a parameter, so both agree on the
        // value that is grouped.
        component.AddParameter(QStringLiteral("Comment"), component.Comment);
    }
    InterfacePtr<IDocument> document = ModelObjectInterface<IDocument>(&sheet);
    double subject = 0, peer = 0;
    size_t lines = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            // The inner block destroys the model before the clock is read again, so freeing it
            // counts towards the subject's time. The line count is therefore copied out first.
            TBomModel model;
            model.GroupedColumns = {QStringLiteral("Comment"), QStringLiteral("Footprint")};
            model.CollectBomComponents(document.Get());
            model.BuildBomColumns();
            model.GroupBomComponents();
            lines = model.Lines().size();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        subject += seconds;
        peer += PythonSeconds(count);
        state.SetIterationTime(seconds);
    }
    const double items = double(state.iterations()) * count;
    state.SetItemsProcessed(int64_t(items));
    state.counters["subject_us"] = subject * 1e6 / items;
    state.counters["python3_us"] = peer * 1e6 / items;
    // A ratio of 0 means python3 gave no time, not that the model was fast.
    state.counters["ratio"] = peer > 0 ? subject / peer : 0;
    // Below 1261 components every pair is different and each makes its own line, so 100 components
    // would give 100; both sizes run here expect 1261. The count checked is that of the last
    // iteration.
    if (lines != size_t(std::min(count, cComments * cFootprints))) state.SkipWithError("unexpected lines");
}

// Manual time leaves the python3 run out of the reported time. Comparing subject_us between the
// two sizes shows whether the cost per component stays flat.
BENCHMARK(BM_CollectAndGroup)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
