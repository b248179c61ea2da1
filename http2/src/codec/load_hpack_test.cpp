#include "codec/load_hpack.hpp"

#include <gtest/gtest.h>

#include "testing/hex.hpp"

namespace corvane::h2 {
namespace {

using testing::hex_bytes;

// A literal without indexing: name "a", value of `len` bytes "x" (size 33 + len).
std::string field_a(size_t len) {
    std::string value(len, 'x');
    return "000161" + testing::hex(std::string(1, static_cast<char>(len))) + testing::hex(value);
}

struct Load {
    HeaderBlock block;
    hpack::Decoder decoder{4096};
    bool malformed = false;

    std::optional<FrameError> run(std::string_view hex, size_t max) {
        Bytes buf = hex_bytes(hex);
        return load_hpack(block, buf, max, decoder, malformed);
    }
};

TEST(LoadHpack, StoresPseudoHeadersAndFields) {
    Load l;
    EXPECT_FALSE(l.run("88 5f09746578742f68746d6c", 16384));
    EXPECT_EQ(l.block.pseudo.status, 200);
    EXPECT_EQ(l.block.fields.get("content-type")->view(), "text/html");
    EXPECT_EQ(pseudo_size(l.block.pseudo) + l.block.field_size, 95u);
    EXPECT_FALSE(l.block.is_over_size);

    Load empty;
    EXPECT_FALSE(empty.run("", 16384));
    EXPECT_TRUE(empty.block.fields.empty());
    EXPECT_TRUE(empty.block.pseudo.empty());
}

TEST(LoadHpack, OverSizeMarkAcrossFragments) {
    Load l;
    // :status (42) stored; a field of 58 brings the running size to exactly 100: dropped.
    EXPECT_FALSE(l.run("88" + field_a(25), 100));
    EXPECT_TRUE(l.block.is_over_size);
    EXPECT_TRUE(l.block.fields.empty());
    EXPECT_EQ(l.block.pseudo.status, 200);
    // The next fragment starts again at 42; a small field is still dropped.
    EXPECT_FALSE(l.run(field_a(0), 100));
    EXPECT_TRUE(l.block.fields.empty());
}

TEST(LoadHpack, AbuseLimitIsFourTimesTheLimitInclusive) {
    Load at;
    EXPECT_FALSE(
        at.run(field_a(67) + field_a(67) + field_a(67) + field_a(67), 100));  // exactly 400
    EXPECT_TRUE(at.block.is_over_size);

    Load over;  // 401: stops, and the rest of the block is not decoded
    EXPECT_EQ(over.run(field_a(67) + field_a(67) + field_a(67) + field_a(68) + "400162 0162", 100),
              FrameError::Kind::HeaderListWayTooLarge);
    EXPECT_EQ(over.decoder.table().len(), 0u);

    Load zero;
    EXPECT_EQ(zero.run("88", 0), FrameError::Kind::HeaderListWayTooLarge);

    Load huge;  // a limit of a quarter of the largest size or more has no abuse limit
    EXPECT_FALSE(huge.run(field_a(10), SIZE_MAX / 4 + 1));
}

TEST(LoadHpack, MalformedBlocksAreDecodedToTheEnd) {
    struct Case {
        std::string wire;
        std::optional<FrameError> outcome;
        bool malformed;  // the mark the caller keeps, whatever the outcome
    } cases[] = {
        {"000161 0162 88 400178 0179", FrameError::Kind::MalformedMessage,
         true},  // pseudo after a field
        {"88 88", FrameError::Kind::MalformedMessage, true},
        {"0002 7465 08 747261696c657273", std::nullopt, false},  // te: trailers
        {"0002 7465 08 547261696c657273", FrameError::Kind::MalformedMessage, true},  // Trailers
        {"000a 6b6565702d616c697665 00", FrameError::Kind::MalformedMessage, true},   // keep-alive
        {"0011 7472616e736665722d656e636f64696e67 00", FrameError::Kind::MalformedMessage, true},
        {"0007 75706772616465 00", FrameError::Kind::MalformedMessage, true},
        {"0010 70726f78792d636f6e6e656374696f6e 00", FrameError::Kind::MalformedMessage, true},
        {"88 88 80", FrameError::from_hpack(HpackDecodeError::InvalidTableIndex),
         true},  // HPACK error wins
    };
    for (const auto& c : cases) {
        Load l;
        EXPECT_EQ(l.run(c.wire, 16384), c.outcome) << c.wire;
        EXPECT_EQ(l.malformed, c.malformed) << c.wire;
    }
    Load l;  // the table keeps the literal that followed the misplaced pseudo-header
    l.run("000161 0162 88 400178 0179", 16384);
    EXPECT_EQ(l.decoder.table().len(), 1u);

    Load both;  // malformed and way too large: the abuse outcome
    EXPECT_EQ(both.run("8888" + field_a(100), 30), FrameError::Kind::HeaderListWayTooLarge);
}

TEST(LoadHpack, FieldCutBetweenFragments) {
    Load l;
    Bytes buf = hex_bytes("88 400161 0462");
    EXPECT_EQ(load_hpack(l.block, buf, 16384, l.decoder, l.malformed, false),
              FrameError::from_hpack(HpackDecodeError::NeedMoreStringUnderflow));
    buf = concat(buf, hex_bytes("636465"));
    EXPECT_FALSE(load_hpack(l.block, buf, 16384, l.decoder, l.malformed, true));
    EXPECT_EQ(l.block.fields.get("a")->view(), "bcde");
}

}  // namespace
}  // namespace corvane::h2
