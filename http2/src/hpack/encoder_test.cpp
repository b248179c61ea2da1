/*
 * Checks the encoder's exact output bytes for pseudo-header order, static and dynamic indexing,
 * the never-index and three-quarters rules, and table size updates. It then round-trips a corpus
 * through the decoder, comparing the decoded headers and the table byte sizes after each block.
 * Each test builds its own Encoder, since indexing depends on what earlier blocks inserted.
 */
#include "hpack/encoder.hpp"

#include <gtest/gtest.h>

#include "hpack/decoder.hpp"
#include "testing/corpus.hpp"
#include "testing/hex.hpp"

namespace corvane::h2::hpack {
namespace {

using testing::hex;

HeaderBlock request(std::string_view method, std::string_view scheme,
                    std::optional<std::string_view> authority, std::string_view path) {
    HeaderBlock b;
    b.pseudo = Pseudo::request(*Method::from_text(method), scheme, authority, path);
    return b;
}

// The one flag marks every field of the block sensitive.
HeaderBlock fields(std::initializer_list<std::pair<std::string_view, std::string_view>> list,
                   bool sensitive = false) {
    HeaderBlock b;
    for (auto [n, v] : list) b.fields.append(n, v, sensitive);
    return b;
}

std::string encode_hex(Encoder& e, HeaderBlock b) { return hex(e.encode(std::move(b))); }

TEST(HpackEncoder, PseudoHeadersStaticMatchesAndTheAuthorityEntry) {
    Encoder e;
    // Indexed static entries 2 (GET), 7 (https) and 4 (/), in that order.
    EXPECT_EQ(encode_hex(e, request("GET", "https", std::nullopt, "/")), "828784");
    // :authority enters the table (0x41); a later block indexes it (0xbe).
    std::string first = encode_hex(e, request("GET", "https", "a.example", "/"));
    // Only the prefix is checked; the authority value follows as a Huffman literal.
    EXPECT_EQ(first.substr(0, 6), "828741");
    EXPECT_EQ(encode_hex(e, request("GET", "https", "a.example", "/")), "8287be84");
    // Any other path is a literal without indexing, name index 4, however often.
    for (int i = 0; i < 3; ++i) {
        std::string path = encode_hex(e, request("POST", "http", std::nullopt, "/x"));
        EXPECT_EQ(path.substr(0, 6), "838604") << i;
    }
    EXPECT_EQ(e.table().len(), 1u);
}

TEST(HpackEncoder, RepresentationBytes) {
    struct Case {
        std::pair<std::string_view, std::string_view> field;
        bool sensitive;
        std::string_view prefix;
    } cases[] = {
        {{"authorization", "x"}, false, "0f08"},
        {{"authorization", "x"}, true, "1f08"},
        {{"content-length", "10"}, false, "0f0d"},
        {{"accept-encoding", "gzip, deflate"}, false, "90"},
        {{"x-a", "a"}, false, "40"},  // a new name enters the table
        {{"x-a", "a"}, true, "10"},   // unless sensitive
        {{"accept", ""}, false, "5300"},
    };
    for (const auto& c : cases) {
        Encoder e;
        // Worked: 0x0f then 0x08 is 15 + 8 = 23, authorization's static index, and 0x53 is 0x40 |
        // 19 for accept, followed by an empty plain string.
        EXPECT_TRUE(encode_hex(e, fields({c.field}, c.sensitive)).starts_with(c.prefix))
            << c.field.first;
    }
    std::string out;
    encode_string(out, std::span(reinterpret_cast<const uint8_t*>("a"), 1));
    // 0x81 is the Huffman flag with length 1; 'a' is the five bits 00011, padded with 1-bits to
    // 0x1f.
    EXPECT_EQ(hex(out), "811f");
}

TEST(HpackEncoder, FurtherValuesOfOneName) {
    Encoder e;
    std::string wire = encode_hex(e, fields({{"accept", "a"}, {"accept", "b"}}));
    // 0x0f then 0x2f is 15 + 47 = 62; 'b' takes six bits, padded to 0x8f.
    EXPECT_EQ(wire,
              "53811f"
              "0f2f818f");  // with indexing (19), then name index 62
    // The second value of a name already in the table is not added.
    EXPECT_EQ(e.table().len(), 1u);

    Encoder n;  // a name without a static index and too large for the table: named again
    std::string big(3100, 'v');
    // 3100 + 5 + 32 = 3137 exceeds 3072, so nothing enters the table.
    std::string w2 = encode_hex(n, fields({{"x-big", big}, {"x-big", "b"}}));
    EXPECT_TRUE(w2.starts_with("00"));
    // 0x84 is a 4-byte Huffman name: 'x-big' codes to 30 bits.
    EXPECT_NE(w2.find("0084"), std::string::npos);
}

TEST(HpackEncoder, ThreeQuartersRule) {
    // entry size = 1 + value + 32: 3072 fits, 3073 does not.
    Encoder e;
    e.encode(fields({{"a", std::string(3039, 'x')}}));
    EXPECT_EQ(e.table().len(), 1u);
    Encoder f;
    f.encode(fields({{"a", std::string(3040, 'x')}}));
    EXPECT_EQ(f.table().len(), 0u);
}

TEST(HpackEncoder, PeerTableSizes) {
    Encoder e;
    e.apply_peer_table_size(65536);
    // The ceiling keeps the table at 4096, so no size update is sent.
    EXPECT_EQ(encode_hex(e, request("GET", "https", std::nullopt, "/")), "828784");

    Encoder z;
    z.encode(fields({{"x-a", "a"}}));
    z.apply_peer_table_size(0);
    // 0x20 sets the size to 0, ahead of the first representation.
    EXPECT_EQ(encode_hex(z, request("GET", "https", std::nullopt, "/")), "20828784");
    EXPECT_EQ(z.table().len(), 0u);

    Encoder pair;
    pair.apply_peer_table_size(0);
    pair.apply_peer_table_size(4096);
    // Two updates, the smallest first: 0x20 is 0, then 0x3f plus 4096 - 31 = 4065 as 0xe1 0x1f (97
    // + 31 * 128).
    EXPECT_EQ(encode_hex(pair, HeaderBlock{}), "203fe11f");

    Encoder lower;  // Single then smaller: one update to the smaller
    lower.apply_peer_table_size(2048);
    lower.apply_peer_table_size(1024);
    // 0x3f plus 1024 - 31 = 993 as 0xe1 0x07 (97 + 7 * 128).
    EXPECT_EQ(encode_hex(lower, HeaderBlock{}), "3fe107");
}

TEST(HpackEncoder, SensitiveValueAlreadyInTheTableIsIndexed) {
    Encoder e;
    e.encode(fields({{"x-token", "t"}}));
    // 0xbe is 0x80 | 62.
    EXPECT_EQ(encode_hex(e, fields({{"x-token", "t"}}, true)), "be");
    EXPECT_EQ(encode_hex(e, fields({{"x-token", "u"}}, true)).substr(0, 2),
              "1f");  // name 62, never indexed
}

// Ours encodes, ours decodes: every raw-data story, block by block, with one
// encoder and one decoder per story.
TEST(HpackEncoder, RawDataStoriesRoundTrip) {
    auto paths = testing::story_paths({"raw-data"});
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths) {
        testing::Story story = testing::load_story(path);
        Encoder enc;
        Decoder dec(4096);
        for (size_t i = 0; i < story.cases.size(); ++i) {
            HeaderBlock block = testing::header_block_of(story.cases[i]);
            HeaderBlock copy = block;
            Bytes wire = Bytes::copy_from(enc.encode(std::move(block)));
            std::vector<std::string> got;
            auto err = dec.decode(wire, [&](Header&& h) {
                got.push_back(std::string(h.name_text()) + ": " + h.value.to_string());
                return false;
            });
            ASSERT_FALSE(err) << path << " case " << i;
            std::vector<std::string> want;
            Pseudo& p = copy.pseudo;
            // The expected order matches the encoder's: method, scheme, authority, path, status,
            // then the fields in block order.
            if (p.method) want.push_back(":method: " + std::string(p.method->as_str()));
            if (p.scheme) want.push_back(":scheme: " + p.scheme->to_string());
            if (p.authority) want.push_back(":authority: " + p.authority->to_string());
            if (p.path) want.push_back(":path: " + p.path->to_string());
            if (p.status) want.push_back(":status: " + std::to_string(*p.status));
            copy.fields.for_each([&](std::string_view n, const HeaderValue& v, bool) {
                want.push_back(std::string(n) + ": " + v.bytes.to_string());
            });
            ASSERT_EQ(got, want) << path << " case " << i;
            // Equal byte sizes are consistent with both sides inserting and evicting the same
            // entries.
            ASSERT_EQ(enc.table().size(), dec.table().size()) << path << " case " << i;
        }
    }
}

}  // namespace
}  // namespace corvane::h2::hpack
