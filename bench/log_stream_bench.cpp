// The `log` pipeline without the network: a recorded stream of request events
// through the receive step, the event reader, the filters and the printer,
// written to a file. Run from the build directory with the recorded stream
// made by bench/recorded_events.py:
//   python3 bench/recorded_events.py /tmp/events.sse 1000000
//   build/bench/bench/log_stream_bench /tmp/events.sse
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/log/request_log_printer.hpp"
#include "commands/sse/sse_receiver.hpp"

namespace {

std::string g_stream;

struct Outcome {
    size_t events = 0, printed = 0;
};

// Feeds the stream in chunks of `chunk` bytes, as the connection would hand them over.
Outcome run_pipeline(const corvane::cli::LogFilters& filters, std::string_view format,
                     size_t chunk, std::FILE* sink) {
    using namespace corvane::cli;
    Outcome o;
    SseReceiver receiver;
    LogOptions options;
    options.filters = filters;
    options.format = std::string(format);
    RequestLogPrinter printer(options, false);
    std::string out;
    const SseEventHandler handle = [&](const SseEvent& e) {
        ++o.events;
        if (printer.take(e, out)) ++o.printed;
    };
    for (size_t at = 0; at < g_stream.size(); at += chunk) {
        out.clear();
        receiver.receive(std::string_view(g_stream).substr(at, chunk), handle);
        std::fwrite(out.data(), 1, out.size(), sink);
    }
    return o;
}

void report(benchmark::State& state, const Outcome& o) {
    state.counters["events/s"] =
        benchmark::Counter(double(o.events), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["printed"] = double(o.printed);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_stream.size()));
}

void BM_LogPipeline(benchmark::State& state, corvane::cli::LogFilters filters,
                    std::string_view format) {
    std::FILE* sink = std::fopen("/tmp/corvane-log-bench.out", "w");
    Outcome o;
    for (auto _ : state) {
        std::rewind(sink);
        o = run_pipeline(filters, format, 64 * 1024, sink);
    }
    std::fclose(sink);
    report(state, o);
}

corvane::cli::LogFilters url_and_status() {
    corvane::cli::LogFilters f;
    f.url = "/products/*";
    f.status = 200;
    return f;
}

BENCHMARK_CAPTURE(BM_LogPipeline, pretty_no_filter, corvane::cli::LogFilters{}, "pretty")
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LogPipeline, json_no_filter, corvane::cli::LogFilters{}, "json")
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LogPipeline, pretty_url_and_status, url_and_status(), "pretty")
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::cerr << "usage: log_stream_bench RECORDED_STREAM [benchmark options]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    g_stream = std::move(text).str();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << "stream bytes: " << g_stream.size() << ", peak RSS: " << usage.ru_maxrss / 1024
              << " MiB (the recorded stream itself is held in memory)\n";
    return 0;
}
