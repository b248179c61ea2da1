#pragma once
// The test suite runs every benchmark once at its smallest size, so that a
// benchmark that stops working fails the suite: it sets CORVANE_BENCH_SMOKE,
// and the benchmarks pick their small sizes from `bench_size`.
#include <cstdlib>

inline bool bench_smoke() {
    static const bool on = std::getenv("CORVANE_BENCH_SMOKE") != nullptr;
    return on;
}

// `full` for a measurement, `smoke` for the suite's run.
template <class T>
T bench_size(T full, T smoke) {
    return bench_smoke() ? smoke : full;
}
