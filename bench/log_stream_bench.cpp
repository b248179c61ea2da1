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

#include "commands/log/log_filters.hpp"
#include "commands/log/request_event.hpp"
#include "commands/log/request_event_printer.hpp"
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
    std::vector<SseEvent> events;
    std::string out;
    for (size_t at = 0; at < g_stream.size(); at += chunk) {
        events.clear();
        receiver.receive(std::string_view(g_stream).substr(at, chunk), events);
        out.clear();
        for (const SseEvent& e : events) {
            ++o.events;
            if (e.event != "request") continue;
            auto parsed = parse_request_event(e.data);
            if (!parsed || !passes(filters, *parsed)) continue;
            ++o.printed;
            format_request_event(out, *parsed, format, false, false);
        }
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
        o = run_pipeline(filters, format, 16 * 1024, sink);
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
        std::vector<SseEvent> events;
        for (size_t at = 0; at < g_stream.size(); at += 16 * 1024) {
            events.clear();
            receiver.receive(std::string_view(g_stream).substr(at, 16 * 1024), events);
            for (const SseEvent& e : events) {
                if (e.event != "request") continue;
                d.spans.emplace_back(d.text.size(), e.data.size());
                d.text += e.data;
            }
        }
        return d;
    }();
    return data;
}

// The event reader alone over the recorded data: with one record reused for
// the whole stream, as `log` can keep it, or with a new record per event.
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
    state.counters["ns/event"] = benchmark::Counter(
        double(d.spans.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["failed"] = double(failed);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.text.size()));
}

BENCHMARK_CAPTURE(BM_ReadRequestEvents, reused_record, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ReadRequestEvents, new_record, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
