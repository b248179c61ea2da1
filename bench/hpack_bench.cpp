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

#ifdef HPACK_BENCH_NGHTTP2
#include <nghttp2/nghttp2.h>
#endif

using namespace corvane::h2;

namespace {

// Every encoded story's blocks, one list per story.
const std::vector<std::vector<Bytes>>& encoded_stories() {
    // Built on the first call and kept for the process: one list per story, each block the
    // hex-decoded wire bytes of one of the story's cases, in story order.
    static const auto stories = [] {
        std::vector<std::vector<Bytes>> out;
        for (const auto& path : testing::story_paths(testing::encoded_story_dirs())) {
            std::vector<Bytes> blocks;
            for (const auto& c : testing::load_story(path).cases)
                blocks.push_back(testing::hex_bytes(c.wire_hex));
            out.push_back(std::move(blocks));
        }
        return out;
    }();
    return stories;
}

// The same layout for the raw-data stories, as header blocks for the encoder rather than wire
// bytes.
const std::vector<std::vector<HeaderBlock>>& raw_stories() {
    static const auto stories = [] {
        std::vector<std::vector<HeaderBlock>> out;
        for (const auto& path : testing::story_paths({"raw-data"})) {
            std::vector<HeaderBlock> blocks;
            for (const auto& c : testing::load_story(path).cases)
                blocks.push_back(testing::header_block_of(c));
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
            // A fresh decoder per story, with a 4096-byte table: a story's blocks go in order
            // through one decoder, so its dynamic table carries from block to block but never into
            // the next story.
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
    // `bytes` and `fields` are summed over every iteration, so these are totals for the run, and
    // the kIsRate counter divides the field total by the elapsed time.
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["fields/s"] =
        benchmark::Counter(static_cast<double>(fields), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HpackDecodeCorpus)->Unit(benchmark::kMillisecond);

#ifdef HPACK_BENCH_NGHTTP2
// The same corpus through libnghttp2's inflater, for comparison only.
void BM_Nghttp2InflateCorpus(benchmark::State& state) {
    const auto& stories = encoded_stories();
    size_t bytes = 0, fields = 0;
    for (auto _ : state) {
        for (const auto& story : stories) {
            // One inflater per story, for the same reason as the decoder above.
            nghttp2_hd_inflater* inflater = nullptr;
            nghttp2_hd_inflate_new(&inflater);
            for (const Bytes& block : story) {
                bytes += block.size();
                const uint8_t* in = block.data();
                size_t left = block.size();
                for (;;) {
                    nghttp2_nv nv;
                    int flags = 0;
                    // The final argument marks the buffer as the block's last input. Each call
                    // emits at most one field, so the loop repeats, advancing `in` by the bytes
                    // consumed.
                    auto n = nghttp2_hd_inflate_hd2(inflater, &nv, &flags, in, left, 1);
                    if (n < 0) {
                        state.SkipWithError("nghttp2 failed to inflate");
                        break;
                    }
                    in += n;
                    left -= static_cast<size_t>(n);
                    if (flags & NGHTTP2_HD_INFLATE_EMIT) {
                        benchmark::DoNotOptimize(nv.value);
                        ++fields;
                    }
                    // FINAL means the block is fully inflated; ending the headers readies the
                    // inflater for the story's next block.
                    if (flags & NGHTTP2_HD_INFLATE_FINAL) {
                        nghttp2_hd_inflate_end_headers(inflater);
                        break;
                    }
                    // Without this, a call that neither emitted nor finished, with no input left,
                    // would loop forever.
                    if (!(flags & NGHTTP2_HD_INFLATE_EMIT) && left == 0) break;
                }
            }
            nghttp2_hd_inflate_del(inflater);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["fields/s"] =
        benchmark::Counter(static_cast<double>(fields), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Nghttp2InflateCorpus)->Unit(benchmark::kMillisecond);
#endif

void BM_HpackEncodeCorpus(benchmark::State& state) {
    const auto& stories = raw_stories();
    size_t bytes = 0, fields = 0;
    for (auto _ : state) {
        // The copy is made with timing paused because encoding takes each block by move, leaving
        // the originals unusable for the next iteration.
        state.PauseTiming();
        auto copies = stories;  // encoding consumes the blocks
        state.ResumeTiming();
        for (auto& story : copies) {
            hpack::Encoder encoder;
            for (HeaderBlock& block : story) {
                const Pseudo& p = block.pseudo;
                // Pseudo-headers count as fields: each one set adds 1 through `!!`. A block with 3
                // fields plus method and path set counts 5.
                fields += block.fields.size() + !!p.method + !!p.scheme + !!p.authority + !!p.path +
                          !!p.status;
                std::string out = encoder.encode(std::move(block));
                bytes += out.size();
                // The output string goes back to the encoder once its size has been taken.
                encoder.give_back(std::move(out));
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["fields/s"] =
        benchmark::Counter(static_cast<double>(fields), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HpackEncodeCorpus)->Unit(benchmark::kMillisecond);

// DATA frames of the given payload size through the frame reader.
void BM_ReadDataFrames(benchmark::State& state) {
    const size_t payload = static_cast<size_t>(state.range(0));
    std::string wire;
    // 256 DATA frames on stream 1, back to back, each with `payload` bytes of 'd' after its head.
    for (int i = 0; i < 256; ++i) {
        encode_frame_head(wire, static_cast<uint32_t>(payload), FrameKind::Data, 0, StreamId(1));
        wire.append(payload, 'd');
    }
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(wire.data()), wire.size());
    size_t frames = 0;
    for (auto _ : state) {
        // A new reader per iteration, fed the whole wire at once; reading stops at the first
        // result that is not a Frame.
        FramedRead reader;
        reader.feed(bytes);
        for (;;) {
            ReadResult r = reader.next();
            if (!std::holds_alternative<Frame>(r)) break;
            ++frames;
        }
    }
    // Every iteration reads the same wire, so the bytes are iterations × wire size; frames/s is
    // the frame total over elapsed time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wire.size()));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
// 1024 bytes and 16384 bytes, the HTTP/2 default maximum frame size.
BENCHMARK(BM_ReadDataFrames)->Arg(1024)->Arg(16384);

}  // namespace

// Supplies main, which parses the benchmark options and runs every registered benchmark.
BENCHMARK_MAIN();
