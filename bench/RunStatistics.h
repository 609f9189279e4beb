// The figures a benchmark reads off the times of its runs, kept one per run: on a shared
// machine a run's time varies with what else runs, so beside the sum it reports the fastest
// run (the least disturbed) and the median (which one disturbed run hardly moves).
#pragma once

#include <algorithm>
#include <numeric>
#include <vector>

inline double SumOfRuns(const std::vector<double>& Runs) {
    return std::accumulate(Runs.begin(), Runs.end(), 0.0);
}

// 0 for no runs.
inline double FastestRun(const std::vector<double>& Runs) {
    return Runs.empty() ? 0.0 : *std::min_element(Runs.begin(), Runs.end());
}

// The upper middle of an even number of runs; 0 for no runs.
inline double MedianRun(std::vector<double> Runs) {
    if (Runs.empty()) return 0.0;
    const auto middle = Runs.begin() + std::ptrdiff_t(Runs.size() / 2);
    std::nth_element(Runs.begin(), middle, Runs.end());
    return *middle;
}
