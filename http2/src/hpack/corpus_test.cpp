// Every encoded story of the hpack-test-case corpus decodes to the headers it
// lists, with one decoder per story.
#include "testing/corpus.hpp"

#include <gtest/gtest.h>

#include "hpack/decoder.hpp"
#include "testing/hex.hpp"

namespace corvane::h2::hpack {
namespace {

TEST(HpackCorpus, EveryEncodedStoryDecodes) {
    auto paths = testing::story_paths(testing::encoded_story_dirs());
    ASSERT_GE(paths.size(), 190u);
    size_t blocks = 0;
    for (const auto& path : paths) {
        testing::Story story = testing::load_story(path);
        Decoder decoder(4096);
        for (size_t i = 0; i < story.cases.size(); ++i) {
            const auto& c = story.cases[i];
            if (c.header_table_size) decoder.queue_size_update(*c.header_table_size);
            Bytes buf = testing::hex_bytes(c.wire_hex);
            std::vector<std::pair<std::string, std::string>> got;
            auto err = decoder.decode(buf, [&](Header&& h) {
                got.emplace_back(std::string(h.name_text()), h.value.to_string());
                return false;
            });
            ASSERT_FALSE(err) << path << " case " << i << ": " << debug_string(*err);
            ASSERT_EQ(got, c.headers) << path << " case " << i;
            ++blocks;
        }
    }
    EXPECT_GT(blocks, 3000u);
}

}  // namespace
}  // namespace corvane::h2::hpack
