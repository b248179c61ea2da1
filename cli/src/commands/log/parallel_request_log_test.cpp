#include "commands/log/parallel_request_log.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace corvane::cli {
namespace {

std::string request_event(int i) {
    return "event: request\ndata: {\"request_id\":\"r" + std::to_string(i) +
           "\",\"timestamp\":\"2024-05-01T10:15:02Z\",\"method\":\"GET\",\"path\":\"/p/" +
           std::to_string(i) +
           "\",\"host\":\"h\",\"client_ip\":\"10.0.0.1\",\"status\":200,\"duration_ms\":1,"
           "\"cache_status\":\"HIT\"}\n\n";
}

// What the writers were given, in order, each piece tagged with its stream.
struct Recorded {
    std::mutex mutex;
    std::vector<std::string> pieces;
    ParallelRequestLog::Writer writer(std::string tag) {
        return [this, tag](std::string_view text) {
            std::lock_guard lock(mutex);
            pieces.push_back(tag + std::string(text));
        };
    }
    std::string joined() {
        std::string all;
        for (const std::string& p : pieces) all += p;
        return all;
    }
};

// Feeds `stream` in pieces cut at the given offsets.
void feed(ParallelRequestLog& log, const std::string& stream, const std::vector<size_t>& cuts) {
    size_t from = 0;
    std::string bytes;
    for (size_t cut : cuts) {
        bytes.assign(stream, from, cut - from);
        log.submit(bytes);
        from = cut;
    }
    bytes.assign(stream, from);
    log.submit(bytes);
}

TEST(ParallelRequestLog, OutputKeepsStreamOrderWhateverTheWorkersAndPieces) {
    std::string stream;
    for (int i = 0; i < 400; ++i) {
        stream += request_event(i);
        if (i % 7 == 0) stream += ": keep-alive\n\nevent: other\ndata: {}\n\n";
    }
    LogOptions options;
    options.format = "json";

    std::string expected;
    {
        Recorded one;
        ParallelRequestLog log(options, false, one.writer(""), one.writer("WARN:"), 1);
        feed(log, stream, {});
        log.settle();
        expected = one.joined();
    }
    for (int i = 0; i < 400; ++i) {
        ASSERT_NE(expected.find("\"request_id\":\"r" + std::to_string(i) + "\""), std::string::npos)
            << i;
    }

    std::mt19937 rng(7);
    for (unsigned workers : {2u, 4u}) {
        std::vector<size_t> cuts;
        for (size_t at = 0; at < stream.size(); at += 1 + rng() % 900) cuts.push_back(at);
        Recorded many;
        {
            ParallelRequestLog log(options, false, many.writer(""), many.writer("WARN:"), workers);
            feed(log, stream, cuts);
        }  // the destructor writes what is in flight
        EXPECT_EQ(many.joined(), expected) << workers << " workers";
    }
}

TEST(ParallelRequestLog, BufferWarningComesBetweenTheOutputAroundIt) {
    LogOptions options;
    options.format = "json";
    Recorded rec;
    ParallelRequestLog log(options, false, rec.writer("OUT:"), rec.writer("WARN:"), 3);
    std::string bytes = request_event(1);
    log.submit(bytes);
    bytes = "data: " + std::string(kSseBufferCap, 'x');  // an event that never fits
    log.submit(bytes);
    bytes = "\n\n" + request_event(2);
    log.submit(bytes);
    log.settle();
    ASSERT_EQ(rec.pieces.size(), 3u);
    EXPECT_TRUE(rec.pieces[0].starts_with("OUT:{\"request_id\":\"r1\"")) << rec.pieces[0];
    EXPECT_EQ(rec.pieces[1], "WARN:" + sse_buffer_warning() + "\n");
    EXPECT_TRUE(rec.pieces[2].starts_with("OUT:{\"request_id\":\"r2\"")) << rec.pieces[2];
}

TEST(ParallelRequestLog, BatchSubmittedWhileAWorkerIsBusyIsStillPrinted) {
    // The first batch's worker is held inside the writer while the second
    // batch arrives: no worker is woken for it then, so the busy one must
    // take it once it is free (else settling never ends).
    LogOptions options;
    options.format = "json";
    Recorded rec;
    std::promise<void> writing, release;
    std::shared_future<void> released = release.get_future().share();
    bool first = true;
    const ParallelRequestLog::Writer record = rec.writer("");
    const auto held_writer = [&](std::string_view text) {
        if (std::exchange(first, false)) {
            writing.set_value();
            released.wait();
        }
        record(text);
    };
    ParallelRequestLog log(options, false, held_writer, rec.writer("WARN:"), 3);
    std::string bytes = request_event(1);
    log.submit(bytes);
    writing.get_future().wait();
    bytes = request_event(2);
    log.submit(bytes);
    release.set_value();
    log.settle();
    ASSERT_EQ(rec.pieces.size(), 2u);
    EXPECT_TRUE(rec.pieces[0].starts_with("{\"request_id\":\"r1\"")) << rec.pieces[0];
    EXPECT_TRUE(rec.pieces[1].starts_with("{\"request_id\":\"r2\"")) << rec.pieces[1];
}

TEST(ParallelRequestLog, RestartForgetsTheUnfinishedEvent) {
    LogOptions options;
    options.format = "json";
    Recorded rec;
    ParallelRequestLog log(options, false, rec.writer(""), rec.writer("WARN:"), 2);
    const std::string event = request_event(1);
    std::string bytes = event.substr(0, event.size() / 2);
    log.submit(bytes);
    log.restart();  // a new connection: the half event must not join the next one
    bytes = event.substr(event.size() / 2) + request_event(2);
    log.submit(bytes);
    log.settle();
    const std::string out = rec.joined();
    EXPECT_EQ(out.find("\"r1\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"r2\""), std::string::npos) << out;
}

}  // namespace
}  // namespace corvane::cli
