/*
 * Tests the HPACK decoder and the Huffman coder. Helpers run one decode over a hex block,
 * collecting each header as "name: value" along with the returned error. Sequences of blocks share
 * one decoder so the dynamic table carries over, and each block's result and table size are
 * checked. Other tests cover split input, size updates, eviction, the error kinds and the
 * empty-name case.
 */
#include "hpack/decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hpack/huffman.hpp"
#include "testing/hex.hpp"

namespace corvane::h2::hpack {
namespace {

using testing::hex_bytes;
using testing::unhex;

struct Decoded {
    std::vector<std::string> headers;  // "name: value"
    std::optional<HpackDecodeError> error;
};

// The step always returns false, so every header in the buffer is collected and decoding runs to
// the end or to an error.
Decoded decode(Decoder& d, Bytes& buf) {
    Decoded out;
    out.error = d.decode(buf, [&](Header&& h) {
        out.headers.push_back(std::string(h.name_text()) + ": " + h.value.to_string());
        return false;
    });
    return out;
}

Decoded decode_hex(Decoder& d, std::string_view hex) {
    Bytes buf = hex_bytes(hex);
    return decode(d, buf);
}

using Lines = std::vector<std::string>;

// RFC 7541 Appendix C: each block with the headers it yields and the dynamic
// table size after it.
struct Block {
    std::string_view wire;
    Lines headers;
    size_t table_size;
};

// One decoder serves every block in the list, so later blocks can refer to entries that earlier
// blocks inserted.
void run_sequence(size_t table_size, const std::vector<Block>& blocks) {
    Decoder d(table_size);
    for (const auto& b : blocks) {
        auto r = decode_hex(d, b.wire);
        EXPECT_FALSE(r.error) << b.wire;
        EXPECT_EQ(r.headers, b.headers) << b.wire;
        EXPECT_EQ(d.table().size(), b.table_size) << b.wire;
    }
}

// Each run uses a fresh decoder. Only the incremental-indexing literal leaves a non-empty table.
TEST(HpackDecoder, Rfc7541C2SingleRepresentations) {
    run_sequence(4096, {{"400a637573746f6d2d6b65790d637573746f6d2d686561646572",
                         {"custom-key: custom-header"},
                         55}});
    run_sequence(4096, {{"040c2f73616d706c652f70617468", {":path: /sample/path"}, 0}});
    run_sequence(4096, {{"100870617373776f726406736563726574", {"password: secret"}, 0}});
    run_sequence(4096, {{"82", {":method: GET"}, 0}});
}

const Lines kReq1 = {":method: GET", ":scheme: http", ":path: /", ":authority: www.example.com"};
const Lines kReq2 = {":method: GET", ":scheme: http", ":path: /", ":authority: www.example.com",
                     "cache-control: no-cache"};
const Lines kReq3 = {":method: GET", ":scheme: https", ":path: /index.html",
                     ":authority: www.example.com", "custom-key: custom-value"};

// The table size grows with each block because every block inserts new entries that later blocks
// index.
TEST(HpackDecoder, Rfc7541C3RequestsWithoutHuffman) {
    run_sequence(4096,
                 {{"828684410f7777772e6578616d706c652e636f6d", kReq1, 57},
                  {"828684be58086e6f2d6361636865", kReq2, 110},
                  {"828785bf400a637573746f6d2d6b65790c637573746f6d2d76616c7565", kReq3, 164}});
}

// The same headers and table sizes as the plain-string sequence, so Huffman strings must decode to
// identical bytes.
TEST(HpackDecoder, Rfc7541C4RequestsWithHuffman) {
    run_sequence(4096, {{"828684418cf1e3c2e5f23a6ba0ab90f4ff", kReq1, 57},
                        {"828684be5886a8eb10649cbf", kReq2, 110},
                        {"828785bf408825a849e95ba97d7f8925a849e95bb8e8b4bf", kReq3, 164}});
}

const Lines kResp1 = {":status: 302", "cache-control: private",
                      "date: Mon, 21 Oct 2013 20:13:21 GMT", "location: https://www.example.com"};
const Lines kResp2 = {":status: 307", "cache-control: private",
                      "date: Mon, 21 Oct 2013 20:13:21 GMT", "location: https://www.example.com"};
const Lines kResp3 = {":status: 200",
                      "cache-control: private",
                      "date: Mon, 21 Oct 2013 20:13:22 GMT",
                      "location: https://www.example.com",
                      "content-encoding: gzip",
                      "set-cookie: foo=ASDJKHQKBZXOQWEOPIUAXQWEOIU; max-age=3600; version=1"};

// A 256-byte table forces eviction: the size stays at 222 after the second block and drops to 215
// after the third.
TEST(HpackDecoder, Rfc7541C5ResponsesWithoutHuffmanEvicting) {
    run_sequence(256, {{"4803333032580770726976617465611d4d6f6e2c203231204f637420323031332032303a31"
                        "333a323120474d54"
                        "6e1768747470733a2f2f7777772e6578616d706c652e636f6d",
                        kResp1, 222},
                       {"4803333037c1c0bf", kResp2, 222},
                       {"88c1611d4d6f6e2c203231204f637420323031332032303a31333a323220474d54c05a0467"
                        "7a69707738666f6f"
                        "3d4153444a4b48514b425a584f5157454f50495541585157454f49553b206d61782d616765"
                        "3d333630303b207665"
                        "7273696f6e3d31",
                        kResp3, 215}});
}

TEST(HpackDecoder, Rfc7541C6ResponsesWithHuffmanEvicting) {
    run_sequence(256, {{"488264025885aec3771a4b6196d07abe941054d444a8200595040b8166e082a62d1bff6e91"
                        "9d29ad171863c78f"
                        "0b97c8e9ae82ae43d3",
                        kResp1, 222},
                       {"4883640effc1c0bf", kResp2, 222},
                       {"88c16196d07abe941054d444a8200595040b8166e084a62d1bffc05a839bd9ab77ad94e782"
                        "1dd7f2e6c7b335df"
                        "dfcd5b3960d5af27087f3672c1ab270fb5291f9587316065c003ed4ee5b1063d5007",
                        kResp3, 215}});
}

// Splits one block at every position, from empty to whole, and requires the two decodes together
// to yield it exactly once.
TEST(HpackDecoder, BlocksSplitAtEveryByteResumeAfterNeedMore) {
    const std::string wire = unhex(
        "488264025885aec3771a4b6196d07abe941054d444a8200595040b8166e082a62d1bff6e919d29ad171863c78f"
        "0b97c8e9ae82ae43d3");
    for (size_t cut = 0; cut <= wire.size(); ++cut) {
        Decoder d(256);
        Bytes buf = Bytes::copy_from(std::string_view(wire).substr(0, cut));
        Decoded first = decode(d, buf);
        // A cut may fall inside a representation. Only a NeedMore error is allowed then, and its
        // bytes must still be at the front of `buf`.
        if (first.error) {
            EXPECT_TRUE(is_need_more(*first.error)) << cut;
        }
        // Headers from the first part are already in the table, so the second decode must start at
        // the leftover bytes and not repeat them.
        buf = concat(buf, Bytes::copy_from(std::string_view(wire).substr(cut)));
        Decoded second = decode(d, buf);
        EXPECT_FALSE(second.error) << cut;
        Lines all = first.headers;
        all.insert(all.end(), second.headers.begin(), second.headers.end());
        EXPECT_EQ(all, kResp1) << cut;
        EXPECT_EQ(d.table().size(), 222u) << cut;
    }
}

TEST(HpackHuffman, EdgeStrings) {
    struct Case {
        std::string_view coded;
        std::optional<std::string_view> text;
    } cases[] = {
        {"1f", "a"},           // 5 code bits and 3 bits of padding
        {"ff", std::nullopt},  // a code cut off
        {"fe", std::nullopt},
        {"00", std::nullopt},        // "0" then three 0-bits that are no padding
        {"ffffffff", std::nullopt},  // the start of end-of-string
        {"", ""},
        {"f1e3c2e5f23a6ba0ab90f4ff", "www.example.com"},
        {"1fff", std::nullopt},  // eight 1-bits of padding after "a"
    };
    for (const auto& c : cases) {
        std::string in = unhex(c.coded);
        // The output room matches the decoder's own bound of twice the coded length plus 8.
        std::vector<uint8_t> out(in.size() * 2 + 8);
        ptrdiff_t n = huffman_decode(
            std::span(reinterpret_cast<const uint8_t*>(in.data()), in.size()), out.data());
        if (!c.text) {
            // huffman_decode reports an invalid code as -1.
            EXPECT_EQ(n, -1) << c.coded;
        } else {
            ASSERT_GE(n, 0) << c.coded;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), n), *c.text) << c.coded;
        }
    }
    EXPECT_EQ(huffman_table_count(), 15u);
}

TEST(HpackHuffman, EveryByteRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // Sixteen rotations of all 256 byte values, each starting 17 bytes further on.
    for (size_t start = 0; start < 256; start += 17) {
        std::string text = all.substr(start) + all.substr(0, start);
        std::span<const uint8_t> in(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        std::string coded;
        huffman_encode(in, coded);
        // huffman_encoded_len must predict the encoder's output length exactly, since
        // encode_string writes that length before the bytes.
        EXPECT_EQ(coded.size(), huffman_encoded_len(in));
        std::vector<uint8_t> out(coded.size() * 2);
        ptrdiff_t n = huffman_decode(
            std::span(reinterpret_cast<const uint8_t*>(coded.data()), coded.size()), out.data());
        ASSERT_EQ(n, static_cast<ptrdiff_t>(text.size()));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), n), text);
    }
}

TEST(HpackDecoder, SizeUpdates) {
    {
        Decoder d(4096);
        // The constructor's size is the ceiling until a larger one is queued, so one byte over it
        // fails.
        EXPECT_FALSE(decode_hex(d, "3fe11f").error);                                        // 4096
        EXPECT_EQ(decode_hex(d, "3fe21f").error, HpackDecodeError::InvalidMaxDynamicSize);  // 4097
    }
    {
        Decoder d(4096);  // two at the head, both applied
        EXPECT_FALSE(decode_hex(d, "20 3f11 82").error);
        EXPECT_EQ(d.table().max_size(), 48u);
        // Once a header has been seen in the block, a size update is rejected.
        EXPECT_EQ(decode_hex(d, "82 20").error,
                  HpackDecodeError::InvalidMaxDynamicSize);  // after a header
    }
    {
        Decoder d(4096);  // an acknowledged larger local limit
        // Of the two queued sizes, the larger one is kept and becomes the ceiling at the next
        // decode.
        d.queue_size_update(8192);
        d.queue_size_update(1024);
        EXPECT_FALSE(decode_hex(d, "3fe13f").error);  // 8192
        EXPECT_EQ(d.last_max_update(), 8192u);
    }
    {
        Decoder d(4096);  // size 0 empties; a later indexed literal is handed on but not stored
        // Inserts one entry so that the size-0 update in the next block has something to evict.
        decode_hex(d, "400161 0162");
        EXPECT_EQ(d.table().len(), 1u);
        auto r = decode_hex(d, "20 400163 0164");
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.headers, Lines{"c: d"});
        EXPECT_EQ(d.table().len(), 0u);
    }
}

TEST(HpackDecoder, TableIndexingAndEviction) {
    Decoder d(4096);
    auto r = decode_hex(d, "400161 0161 400162 0162 be bf");  // insert a, then b; 62 is b, 63 is a
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.headers, (Lines{"a: a", "b: b", "b: b", "a: a"}));

    // The constructor size is the table limit for inserts as well as for updates.
    Decoder small(40);  // an entry of 41 bytes empties the table and is not stored
    decode_hex(small, "400161 0162");
    EXPECT_EQ(small.table().len(), 1u);
    r = decode_hex(small, "400161 0a30313233343536373839");
    EXPECT_EQ(r.headers, Lines{"a: 0123456789"});
    EXPECT_EQ(small.table().len(), 0u);
    // The index that named an entry earlier now finds nothing, because the oversized insert
    // emptied the table.
    EXPECT_EQ(decode_hex(small, "be").error, HpackDecodeError::InvalidTableIndex);
}

// Each case uses a fresh decoder, so no table state carries from one case to the next.
TEST(HpackDecoder, ErrorsTable) {
    struct Case {
        std::string_view wire;
        HpackDecodeError error;
    } cases[] = {
        {"80", HpackDecodeError::InvalidTableIndex},
        {"ffffffff7f", HpackDecodeError::InvalidTableIndex},  // 268,435,582
        {"ffffffffff", HpackDecodeError::IntegerOverflow},
        {"ffff", HpackDecodeError::NeedMoreIntegerUnderflow},
        {"40", HpackDecodeError::NeedMoreUnexpectedEndOfStream},
        {"4003", HpackDecodeError::NeedMoreStringUnderflow},
        {"4081ff0161", HpackDecodeError::InvalidHuffmanCode},
        {"4004 3a666f6f 0161", HpackDecodeError::InvalidPseudoheader},  // :foo
        {"4001 41 0161", HpackDecodeError::InvalidUtf8},                // upper-case name
        {"4001 61 03 610a62", HpackDecodeError::InvalidUtf8},           // line feed in a value
        {"0007 3a737461747573 03303939",
         HpackDecodeError::InvalidUtf8},  // :status 099, literal name
        {"0007 3a737461747573 03323061", HpackDecodeError::InvalidUtf8},  // 20a
        {"08 03303939", HpackDecodeError::InvalidStatusCode},       // :status 099, indexed name
        {"0005 3a70617468 02c328", HpackDecodeError::InvalidUtf8},  // :path not UTF-8
    };
    for (const auto& c : cases) {
        Decoder d(4096);
        EXPECT_EQ(decode_hex(d, c.wire).error, c.error) << c.wire;
    }
}

TEST(HpackDecoder, AcceptedOddValues) {
    Decoder d(4096);
    // A tab and a non-ASCII byte are accepted in field values. A method token containing '!' is
    // accepted, while one containing a space fails Method::from_bytes.
    auto r = decode_hex(d, "4001 61 03 610962  4001 62 01e9  0007 3a6d6574686f64 06505552474521");
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.headers, (Lines{"a: a\tb", "b: \xe9", ":method: PURGE!"}));
    EXPECT_EQ(decode_hex(d, "0007 3a6d6574686f64 0347 2045").error,
              HpackDecodeError::InvalidUtf8);  // "G E"
}

// The empty-name representation is consumed and reported as NeedMore with the flag set. The next
// decode clears the flag and reads the byte left behind.
TEST(HpackDecoder, EmptyLiteralNameIsTakenAndReported) {
    Decoder d(4096);
    Bytes buf = hex_bytes("000001 61 82");
    auto r = decode(d, buf);
    EXPECT_EQ(r.error, HpackDecodeError::NeedMoreUnexpectedEndOfStream);
    EXPECT_TRUE(d.failed_on_empty_name());
    EXPECT_EQ(buf.size(), 1u);  // the representation is gone, 0x82 remains
    r = decode(d, buf);
    EXPECT_FALSE(r.error);
    EXPECT_FALSE(d.failed_on_empty_name());
}

// The header before the cut is delivered, and the cut representation stays whole in `buf`, so
// appending the rest of its value completes it.
TEST(HpackDecoder, CutValueLeavesTheWholeRepresentation) {
    Decoder d(4096);
    Bytes buf = hex_bytes("82 400161 0362");
    auto r = decode(d, buf);
    EXPECT_EQ(r.error, HpackDecodeError::NeedMoreStringUnderflow);
    EXPECT_EQ(r.headers, Lines{":method: GET"});
    EXPECT_EQ(testing::hex(buf.view()), "4001610362");
    buf = concat(buf, hex_bytes("6363"));
    r = decode(d, buf);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.headers, Lines{"a: bcc"});
}

TEST(HpackDecoder, EmptyFragmentAndStop) {
    Decoder d(4096);
    EXPECT_FALSE(decode_hex(d, "").error);
    Bytes buf = hex_bytes("8283");
    int seen = 0;
    // A step returning true stops after the first header; decode still reports success, and the
    // unread representation stays in `buf`.
    EXPECT_FALSE(d.decode(buf, [&](Header&&) { return ++seen == 1; }));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(buf.size(), 1u);
}

}  // namespace
}  // namespace corvane::h2::hpack
