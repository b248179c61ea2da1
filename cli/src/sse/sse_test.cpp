#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sse/sse_parser.hpp"
#include "sse/sse_receiver.hpp"
#include "sse/utf8_prefix.hpp"

namespace corvane::cli {
namespace {

// An event copied out of the handler (the views die when it returns).
struct Expected {
    std::string event;
    std::string data;
    bool operator==(const Expected&) const = default;
};

SseEventHandler collect_into(std::vector<Expected>& out) {
    return [&out](const SseEvent& e) {
        out.push_back({std::string(e.event), std::string(e.data)});
    };
}

std::vector<Expected> parse_sse_events(SseTextBuffer& buffer) {
    std::vector<Expected> out;
    parse_sse_events(buffer, collect_into(out));
    return out;
}

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<Expected> events;
    std::string rest;
};

TEST(ParseSseEvents, CutsAndParsesBlocks) {
    const std::vector<ParseCase> cases = {
        {"named event", "event: request\ndata: x\n\n", {{"request", "x"}}, ""},
        {"crlf lines", "data: a\r\ndata: b\r\n\r\n", {{"", "a\nb"}}, ""},
        {"no space after colon", "data:x\n\n", {{"", "x"}}, ""},
        {"only one space dropped", "data:  x\n\n", {{"", " x"}}, ""},
        {"field without colon has empty data", "data\n\n", {}, ""},
        {"empty first data line", "data:\ndata: x\n\n", {{"", "x"}}, ""},
        {"empty middle data line", "data: a\ndata:\ndata: b\n\n", {{"", "a\n\nb"}}, ""},
        {"comment block consumed", ": keep-alive\n\n", {}, ""},
        {"last event name wins", "event: a\nevent: b\ndata: 1\n\n", {{"b", "1"}}, ""},
        {"field names are case-sensitive", "Data: x\n\n", {}, ""},
        {"unfinished event stays", "data: 1\n\ndata: 2", {{"", "1"}}, "data: 2"},
        {"earliest boundary wins", "data: a\n\ndata: b\r\n\r\n", {{"", "a"}, {"", "b"}}, ""},
        {"lf cr lf is no boundary", "data: a\n\r\ndata: b\n\n", {{"", "a\nb"}}, ""},
        {"bare cr boundary", "data: a\r\rdata: b\r\r", {{"", "a"}, {"", "b"}}, ""},
        {"id and retry ignored", "id: 7\nretry: 10\ndata: z\n\n", {{"", "z"}}, ""},
        {"data with colon in value", "data: a:b\n\n", {{"", "a:b"}}, ""},
    };
    for (const auto& c : cases) {
        SseTextBuffer buffer;
        buffer.append(c.text);
        auto events = parse_sse_events(buffer);
        ASSERT_EQ(events.size(), c.events.size()) << c.name;
        for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(c.events[i], events[i]) << c.name;
        EXPECT_EQ(buffer.text, c.rest) << c.name;
    }
}

// The same stream fed in every way of splitting it gives the same events:
// the resumed boundary search must not miss a boundary cut across two
// pieces, whether the text is cut in a buffer or where it lies in the chunk
// (the receiver), and a character cut across pieces decodes whole.
TEST(ParseSseEvents, SameEventsWhateverTheSplit) {
    const std::string stream =
        "event: request\r\ndata: a\r\n\r\n: ping\n\ndata: b\r\rdata: c\n\r\ndata: d\n\n\n"
        "event: x\ndata: \xE2\x82\xAC\r\n\r\n\ndata: e\ndata: f\n\ndata: g\r\r\n\r\ndata: h\r\n\n";
    SseTextBuffer whole;
    whole.append(stream);
    const auto expected = parse_sse_events(whole);
    ASSERT_EQ(expected.size(), 7u);
    // The receiver that leaves runs of whole events to its caller, who cuts
    // them at once, in order.
    const auto receive_deferring = [](SseReceiver& receiver, std::string_view piece,
                                      std::vector<Expected>& out) {
        const SseEventHandler collect = collect_into(out);
        return receiver.receive(piece, collect,
                                [&](std::string_view run) { cut_whole_events(run, collect); });
    };
    {
        SseReceiver receiver;
        std::vector<Expected> received;
        size_t runs = 0;
        receiver.receive(stream, collect_into(received), [&](std::string_view run) {
            ++runs;
            cut_whole_events(run, collect_into(received));
        });
        EXPECT_EQ(runs, 1u);
        EXPECT_EQ(received, expected);
    }
    for (size_t a = 0; a <= stream.size(); ++a) {
        for (size_t b = a; b <= stream.size(); ++b) {
            const std::string pieces[] = {stream.substr(0, a), stream.substr(a, b - a),
                                          stream.substr(b)};
            SseTextBuffer buffer;
            std::vector<Expected> got;
            for (const std::string& piece : pieces) {
                buffer.append(piece);
                parse_sse_events(buffer, collect_into(got));
            }
            ASSERT_EQ(got, expected) << a << "," << b;
            EXPECT_TRUE(buffer.text.empty());

            SseReceiver receiver;
            std::vector<Expected> received;
            for (const std::string& piece : pieces) receiver.receive(piece, collect_into(received));
            ASSERT_EQ(received, expected) << "receiver " << a << "," << b;
            EXPECT_EQ(receiver.held(), 0u);

            SseReceiver deferring;
            std::vector<Expected> deferred;
            for (const std::string& piece : pieces) receive_deferring(deferring, piece, deferred);
            ASSERT_EQ(deferred, expected) << "deferring receiver " << a << "," << b;
            EXPECT_EQ(deferring.held(), 0u);
        }
    }
}

TEST(Utf8ValidPrefix, TellsIncompleteFromInvalid) {
    struct Case {
        std::string bytes;
        size_t valid;
        bool incomplete;
    };
    const std::vector<Case> cases = {
        {"plain ascii text", 16, false},
        {"a\xE2\x82", 1, true},      // euro sign cut after two bytes
        {"a\xF0\x9F\x98", 1, true},  // emoji cut after three bytes
        {"a\xE2\x41", 1, false},     // lead byte followed by ASCII
        {"a\x80", 1, false},         // lone continuation byte
        {"a\xED\xA0", 1, false},     // surrogate: can never complete
        {"a\xE0\x80", 1, false},     // overlong form
        {"a\xF4\x90", 1, false},     // beyond U+10FFFF
        {"a\xC0\xAF", 1, false},     // overlong two-byte form
        {"\xE2\x82\xAC\xE2\x82\xAC", 6, false},
    };
    for (const auto& c : cases) {
        const Utf8Prefix p = utf8_valid_prefix(c.bytes);
        EXPECT_EQ(p.valid, c.valid) << c.bytes;
        EXPECT_EQ(p.incomplete, c.incomplete) << c.bytes;
    }
}

// The fast ASCII loops must stop at the end of the view: each length here
// is a heap block of exactly that size, so a read one byte past it is caught
// by the address sanitizer.
TEST(Utf8ValidPrefix, ReadsNothingPastAnExactlySizedBuffer) {
    for (size_t n : {0, 1, 7, 8, 9, 31, 32, 33, 40, 64, 65}) {
        auto bytes = std::make_unique<char[]>(n);
        std::memset(bytes.get(), 'a', n);
        const Utf8Prefix p = utf8_valid_prefix(std::string_view(bytes.get(), n));
        EXPECT_EQ(p.valid, n);
        EXPECT_FALSE(p.incomplete);
        if (n == 0) continue;
        bytes[n - 1] = '\xE2';  // a cut character at the very end
        const Utf8Prefix cut = utf8_valid_prefix(std::string_view(bytes.get(), n));
        EXPECT_EQ(cut.valid, n - 1) << n;
        EXPECT_TRUE(cut.incomplete) << n;
    }
}

TEST(SseReceiver, CharacterSplitAcrossChunksDecodesWhole) {
    SseReceiver receiver;
    std::vector<Expected> events;
    const SseEventHandler collect = collect_into(events);
    EXPECT_TRUE(receiver.receive("data: \xE2", collect));
    EXPECT_TRUE(receiver.receive("\x82", collect));
    EXPECT_TRUE(receiver.receive("\xAC\n\n", collect));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data, "\xE2\x82\xAC");
    EXPECT_EQ(receiver.held(), 0u);
}

TEST(SseReceiver, CapIsExclusiveAndDropsTheWholeChunk) {
    // Exactly 1 MiB held: kept.
    SseReceiver at_cap;
    std::vector<Expected> events;
    const SseEventHandler collect = collect_into(events);
    EXPECT_TRUE(at_cap.receive(std::string(kSseBufferCap, 'a'), collect));
    EXPECT_EQ(at_cap.held(), kSseBufferCap);

    // One byte more, in a chunk that also completes an event: everything dropped.
    SseReceiver over;
    EXPECT_TRUE(over.receive("data: " + std::string(kSseBufferCap - 10, 'a'), collect));
    EXPECT_FALSE(over.receive("\n\ndata: x\n\n", collect));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(over.held(), 0u);
    // Reading goes on afterwards.
    EXPECT_TRUE(over.receive("data: y\n\n", collect));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data, "y");
}

TEST(SseReceiver, InvalidByteBlocksUntilTheCapDrains) {
    SseReceiver receiver;
    std::vector<Expected> events;
    const SseEventHandler collect = collect_into(events);
    EXPECT_TRUE(receiver.receive("data: ok\n\ndata: \xFF\n\n", collect));
    ASSERT_EQ(events.size(), 1u);
    // Valid events behind the bad byte are held back.
    const std::string later = "data: later\n\n";
    size_t sent = 0;
    bool drained = false;
    while (!drained && sent < 2 * kSseBufferCap) {
        drained = !receiver.receive(later, collect);
        sent += later.size();
    }
    EXPECT_TRUE(drained);
    EXPECT_EQ(events.size(), 1u);
    // After the drain a chunk starting inside a character is held back too.
    EXPECT_TRUE(receiver.receive("\x82\xAC data: z\n\n", collect));
    EXPECT_EQ(events.size(), 1u);
}

TEST(SseReceiver, EventLargerThanTheCapIsNeverDelivered) {
    SseReceiver receiver;
    std::vector<Expected> events;
    const SseEventHandler collect = collect_into(events);
    const std::string piece(64 * 1024, 'b');
    int drains = 0;
    receiver.receive("data: ", collect);
    for (int i = 0; i < 20; ++i) drains += receiver.receive(piece, collect) ? 0 : 1;  // 1.25 MiB
    receiver.receive("\n\ndata: next\n\n", collect);
    EXPECT_EQ(drains, 1);
    // The tail of the big event becomes a block without a data field.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data, "next");
}

}  // namespace
}  // namespace corvane::cli
