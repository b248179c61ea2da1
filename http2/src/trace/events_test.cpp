#include "trace/events.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/framed_read.hpp"

namespace corvane::h2 {
namespace {

std::vector<std::string> g_seen;

void capture(const events::Event& e) {
    std::string line = std::string(e.target) + " " + std::string(e.message);
    for (const auto& f : e.fields) line += " " + std::string(f.name) + "=" + f.value;
    g_seen.push_back(line);
}

TEST(Events, ReachTheInstalledSinkAtItsLevelOnly) {
    const uint8_t bad_data[] = {0, 0, 0, 0, 0, 0, 0, 0, 0};  // DATA on stream 0
    std::optional<PendingHeaderBlock> pending;
    hpack::Decoder decoder(4096);

    g_seen.clear();
    decode_frame(decoder, 16384, 5, pending, Bytes::copy_from(bad_data));
    EXPECT_TRUE(g_seen.empty());  // no sink: nothing

    events::install_sink(&capture, events::Level::Debug);
    decode_frame(decoder, 16384, 5, pending, Bytes::copy_from(bad_data));
    events::install_sink(nullptr, events::Level::Trace);
    ASSERT_EQ(g_seen.size(), 1u);  // TRACE events stay below the level
    EXPECT_EQ(
        g_seen[0],
        "muxwell::codec::framed_read connection error PROTOCOL_ERROR -- failed to load DATA frame; "
        "err=InvalidStreamId;");
}

}  // namespace
}  // namespace corvane::h2
