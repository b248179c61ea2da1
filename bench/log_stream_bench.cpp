// The `log` pipeline without the network: a recorded stream of request events
// through the receive step, the event reader, the filters and the printer
// (on one worker thread, then on the default number), written to a file. Run from the build
// directory with the recorded stream made by bench/recorded_events.py:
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

#include "bench_smoke.hpp"
#include "commands/log/parallel_request_log.hpp"
#include "commands/log/request_event.hpp"
#include "commands/log/request_event_printer.hpp"
#include "sse/sse_receiver.hpp"

namespace {

std::string g_stream;
size_t g_events = 0;                   // request events in the stream
constexpr size_t kChunk = 256 * 1024;  // the most the connection hands over at once

struct Outcome {
    size_t printed = 0;  // bytes printed
};

// Feeds the stream in chunks of `chunk` bytes, as the connection would hand them over.
Outcome run_pipeline(const corvane::cli::LogFilters& filters, std::string_view format, size_t chunk,
                     unsigned workers, std::FILE* sink) {
    using namespace corvane::cli;
    Outcome o;
    LogOptions options;
    options.filters = filters;
    options.format = std::string(format);
    {
        const auto to_sink = [&](std::string_view text) {
            std::fwrite(text.data(), 1, text.size(), sink);
        };
        ParallelRequestLog printer(options, false, to_sink, to_sink, workers);
        std::string bytes;
        for (size_t at = 0; at < g_stream.size(); at += chunk) {
            bytes.assign(
                std::string_view(g_stream).substr(at, chunk));  // as the connection hands it over
            printer.submit(bytes);
        }
    }
    o.printed = size_t(std::ftell(sink));
    return o;
}

// The sequential step of the pipeline: decode, cut the events that span
// chunks and gather their data (copying only what did not lie whole in its
// chunk), leaving the runs of whole events to the workers. With
// `defer` false, every event is cut here, on one thread.
void BM_ReceiveStep(benchmark::State& state, bool defer) {
    using namespace corvane::cli;
    for (auto _ : state) {
        SseReceiver receiver;
        std::string_view chunk;  // the connection reads into the buffer the pipeline takes over
        std::string copied;
        size_t in_place = 0, runs = 0;
        const SseEventHandler handle = [&](const SseEvent& e) {
            if (e.event != "request") return;
            if (e.data.data() >= chunk.data() &&
                e.data.data() + e.data.size() <= chunk.data() + chunk.size()) {
                ++in_place;
            } else {
                copied.append(e.data);
            }
        };
        const SseReceiver::RunHandler leave = [&](std::string_view) { ++runs; };
        for (size_t at = 0; at < g_stream.size(); at += kChunk) {
            chunk = std::string_view(g_stream).substr(at, kChunk);
            copied.clear();
            if (defer) {
                receiver.receive(chunk, handle, leave);
            } else {
                receiver.receive(chunk, handle);
            }
        }
        benchmark::DoNotOptimize(in_place);
        benchmark::DoNotOptimize(runs);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_stream.size()));
}
BENCHMARK_CAPTURE(BM_ReceiveStep, runs_left_to_workers, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReceiveStep, everything_cut, false)->Unit(benchmark::kMillisecond);

// The data texts of the recorded stream's request events, one after another,
// cut out once so the reader can be timed alone.
struct EventData {
    std::string text;
    std::vector<std::pair<size_t, size_t>> spans;  // offset, length
};

const EventData& recorded_event_data() {
    static const EventData data = [] {
        using namespace corvane::cli;
        EventData d;
        SseReceiver receiver;
        const SseEventHandler gather = [&](const SseEvent& e) {
            if (e.event != "request") return;
            d.spans.emplace_back(d.text.size(), e.data.size());
            d.text.append(e.data);
        };
        for (size_t at = 0; at < g_stream.size(); at += kChunk) {
            receiver.receive(std::string_view(g_stream).substr(at, kChunk), gather);
        }
        return d;
    }();
    return data;
}

// The event reader alone over the recorded data: with one record reused for
// the whole stream, or with a new record per event.
void BM_ReadRequestEvents(benchmark::State& state, bool reuse) {
    using namespace corvane::cli;
    const EventData& d = recorded_event_data();
    const std::string_view text = d.text;
    size_t failed = 0;
    RequestEvent event;
    for (auto _ : state) {
        for (auto [at, length] : d.spans) {
            const std::string_view data = text.substr(at, length);
            if (reuse) {
                if (!read_request_event(data, event)) ++failed;
                benchmark::DoNotOptimize(event);
            } else {
                auto e = parse_request_event(data);
                if (!e) ++failed;
                benchmark::DoNotOptimize(e);
            }
        }
    }
    state.counters["events/s"] =
        benchmark::Counter(double(d.spans.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ns/event"] =
        benchmark::Counter(double(d.spans.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    state.counters["failed"] = double(failed);
    if (failed) state.SkipWithError("recorded events failed to read");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.text.size()));
}
BENCHMARK_CAPTURE(BM_ReadRequestEvents, reused_record, true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench_size(2.0, 1e-6));
BENCHMARK_CAPTURE(BM_ReadRequestEvents, new_record, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench_size(2.0, 1e-6));

// The printer alone: the first thousand recorded events (every distinct
// one), read once beforehand, formatted again and again. In the pipeline an
// event is formatted right after it was read, while it is in the cache; a
// small set keeps that true here.
void BM_FormatRequestEvents(benchmark::State& state, std::string_view format) {
    using namespace corvane::cli;
    const EventData& d = recorded_event_data();
    std::vector<RequestEvent> events;
    for (auto [at, length] : d.spans) {
        if (events.size() == 1000) break;
        if (auto e = parse_request_event(std::string_view(d.text).substr(at, length)))
            events.push_back(std::move(*e));
    }
    if (events.empty()) state.SkipWithError("no recorded event reads");
    std::string out;
    for (auto _ : state) {
        for (const RequestEvent& e : events) {
            out.clear();
            format_request_event(out, e, format, false, false);
            benchmark::DoNotOptimize(out);
        }
    }
    state.counters["ns/event"] =
        benchmark::Counter(double(events.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_FormatRequestEvents, pretty, "pretty")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FormatRequestEvents, json, "json")->Unit(benchmark::kMillisecond);

void report(benchmark::State& state, const Outcome& o) {
    state.counters["events/s"] =
        benchmark::Counter(double(g_events), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["output_bytes"] = double(o.printed);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_stream.size()));
}

void BM_LogPipeline(benchmark::State& state, corvane::cli::LogFilters filters,
                    std::string_view format, unsigned workers) {
    std::FILE* sink = std::fopen("/tmp/corvane-log-bench.out", "w");
    Outcome o;
    for (auto _ : state) {
        std::rewind(sink);
        o = run_pipeline(filters, format, kChunk, workers, sink);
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

const unsigned kAllWorkers = corvane::cli::ParallelRequestLog::default_workers();

// Wall time is what counts: the work runs on the worker threads.
BENCHMARK_CAPTURE(BM_LogPipeline, pretty_one_worker, corvane::cli::LogFilters{}, "pretty", 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LogPipeline, pretty, corvane::cli::LogFilters{}, "pretty", kAllWorkers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LogPipeline, json, corvane::cli::LogFilters{}, "json", kAllWorkers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LogPipeline, pretty_url_and_status, url_and_status(), "pretty", kAllWorkers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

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
    for (size_t at = g_stream.find("event: request"); at != std::string::npos;
         at = g_stream.find("event: request", at + 1)) {
        ++g_events;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << "stream bytes: " << g_stream.size() << ", peak RSS: " << usage.ru_maxrss / 1024
              << " MiB (the recorded stream itself is held in memory)\n";
    return 0;
}
