// Violations of mixed kinds, one in ten a duplicate, submitted to one project's manager,
// against a std::multiset keyed the same way (detail text, kind, level, related-object
// count) that refuses equal keys. The manager's run ends by reading its order. Goal: within
// 3x of the multiset, and time per violation flat from 10^4 to 10^5 (compare the
// per-violation counters).
#include <benchmark/benchmark.h>

#include <set>
#include <tuple>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"

namespace {

using namespace atlasdesk;

const int32_t kKinds[] = {eError_UnconnectedWire, eError_FloatingNetLabel, eError_DuplicateNets,
                          eError_DuplicateComponentDesignator, eError_OffGridObject};

// The i-th violation: every tenth repeats the text of an earlier one.
std::unique_ptr<TViolation> MakeBenchViolation(TSourceDocument* Document, int64_t I) {
    const int64_t n = I % 10 == 9 ? I - 9 : I;
    const int32_t kind = kKinds[n % 5] == eError_DuplicateNets ? eError_UnconnectedWire : kKinds[n % 5];
    return CreateGenericViolation(
        Document, QStringLiteral("Net N%1 at %2,%3").arg(n).arg(n % 1000).arg(n / 1000), kind);
}

void SetPerViolation(benchmark::State& state) {
    state.counters["time_per_violation"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ViolationManagerSubmit(benchmark::State& state) {
    for (auto _ : state) {
        TProject project(eIdProjectFPGA);
        project.ViolationManager()->ReportToMessages = false;
        TSourceDocument document(&project, QStringLiteral("/bench/Main.SchDoc"));
        for (int64_t i = 0; i < state.range(0); ++i)
            TViolation::Submit(MakeBenchViolation(&document, i));
        // The order counts: the first one in it.
        benchmark::DoNotOptimize(project.ViolationManager()->GetViolation(0));
    }
    SetPerViolation(state);
}

struct TKeyLess {
    using TKey = std::tuple<QString, int32_t, int32_t, int32_t>;
    bool operator()(const TKey& a, const TKey& b) const {
        if (int c = CompareStrings(std::get<0>(a), std::get<0>(b))) return c < 0;
        return std::tie(std::get<1>(a), std::get<2>(a), std::get<3>(a)) <
               std::tie(std::get<1>(b), std::get<2>(b), std::get<3>(b));
    }
};

void MultisetOfKeys(benchmark::State& state) {
    for (auto _ : state) {
        TProject project(eIdProjectFPGA);
        TSourceDocument document(&project, QStringLiteral("/bench/Main.SchDoc"));
        std::multiset<TKeyLess::TKey, TKeyLess> keys;
        std::vector<std::unique_ptr<TViolation>> kept;
        for (int64_t i = 0; i < state.range(0); ++i) {
            std::unique_ptr<TViolation> v = MakeBenchViolation(&document, i);
            TKeyLess::TKey key{v->GetDetailString(), v->ErrorKind, v->ErrorLevel, v->RelatedObjectCount()};
            if (keys.count(key)) continue;
            keys.insert(std::move(key));
            kept.push_back(std::move(v));
        }
        benchmark::DoNotOptimize(keys.size());
    }
    SetPerViolation(state);
}

} // namespace

BENCHMARK(ViolationManagerSubmit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MultisetOfKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
