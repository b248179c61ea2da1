// HPACK decode and encode rates over the hpack-test-case corpus, and the
// frame reader's rate on DATA frames. Run from build/bench/bench/:
//   ./hpack_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "codec/framed_read.hpp"
#include "hpack/decoder.hpp"
#include "hpack/encoder.hpp"
#include "testing/corpus.hpp"
#include "testing/hex.hpp"

using namespace corvane::h2;

namespace {

// Every encoded story's blocks, one list per story.
const std::vector<std::vector<Bytes>>& encoded_stories() {
    static const auto stories = [] {
        std::vector<std::vector<Bytes>> out;
        for (const auto& path : testing::story_paths(testing::encoded_story_dirs())) {
            std::vector<Bytes> blocks;
            for (const auto& c : testing::load_story(path).cases) blocks.push_back(testing::hex_bytes(c.wire_hex));
            out.push_back(std::move(blocks));
        }
        return out;
    }();
    return stories;
}

const std::vector<std::vector<HeaderBlock>>& raw_stories() {
    static const auto stories = [] {
        std::vector<std::vector<HeaderBlock>> out;
        for (const auto& path : testing::story_paths({"raw-data"})) {
            std::vector<HeaderBlock> blocks;
            for (const auto& c : testing::load_story(path).cases) {
                HeaderBlock b;
                for (const auto& [n, v] : c.headers) {
                    Bytes value = Bytes::copy_from(v);
                    if (n == ":method") b.pseudo.method = Method::from_text(v);
                    else if (n == ":scheme") b.pseudo.scheme = value;
                    else if (n == ":authority") b.pseudo.authority = value;
                    else if (n == ":path") b.pseudo.path = value;
                    else if (n == ":status") b.pseudo.status = static_cast<uint16_t>(std::stoi(v));
                    else b.fields.append(n, v);
                }
                blocks.push_back(std::move(b));
            }
            out.push_back(std::move(blocks));
        }
        return out;
    }();
    return stories;
}

void BM_HpackDecodeCorpus(benchmark::State& state) {
    const auto& stories = encoded_stories();
    size_t bytes = 0, fields = 0;
    for (auto _ : state) {
        for (const auto& story : stories) {
            hpack::Decoder decoder(4096);
            for (Bytes block : story) {
                bytes += block.size();
                decoder.decode(block, [&](hpack::Header&& h) {
                    benchmark::DoNotOptimize(h.value.data());
                    ++fields;
                    return false;
                });
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["fields/s"] = benchmark::Counter(static_cast<double>(fields), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HpackDecodeCorpus)->Unit(benchmark::kMillisecond);

void BM_HpackEncodeCorpus(benchmark::State& state) {
    const auto& stories = raw_stories();
    size_t bytes = 0, fields = 0;
    for (auto _ : state) {
        for (const auto& story : stories) {
            hpack::Encoder encoder;
            for (const HeaderBlock& block : story) {
                state.PauseTiming();
                HeaderBlock copy = block;
                state.ResumeTiming();
                fields += copy.fields.size();
                std::string out = encoder.encode(std::move(copy));
                bytes += out.size();
                encoder.give_back(std::move(out));
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["fields/s"] = benchmark::Counter(static_cast<double>(fields), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HpackEncodeCorpus)->Unit(benchmark::kMillisecond);

// DATA frames of the given payload size through the frame reader.
void BM_ReadDataFrames(benchmark::State& state) {
    const size_t payload = static_cast<size_t>(state.range(0));
    std::string wire;
    for (int i = 0; i < 256; ++i) {
        encode_frame_head(wire, static_cast<uint32_t>(payload), 0, 0, StreamId(1));
        wire.append(payload, 'd');
    }
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(wire.data()), wire.size());
    size_t frames = 0;
    for (auto _ : state) {
        FramedRead reader;
        reader.feed(bytes);
        for (;;) {
            ReadResult r = reader.next();
            if (!std::holds_alternative<Frame>(r)) break;
            ++frames;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wire.size()));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadDataFrames)->Arg(1024)->Arg(16384);

}  // namespace

BENCHMARK_MAIN();
