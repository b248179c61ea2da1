#include "launch/gzip_body.hpp"
#include "launch/test_support.hpp"

#include <gtest/gtest.h>

namespace corvane::launch {
namespace {

TEST(GzipBody, RecognisesTheMagicBytesOnly) {
    EXPECT_TRUE(looks_like_gzip("\x1f\x8b"));
    EXPECT_FALSE(looks_like_gzip("\x1f"));
    EXPECT_FALSE(looks_like_gzip("<urlset"));
}

TEST(GzipBody, DecompressesUpToTheCapAndNoFurther) {
    const size_t cap = 1'000'000;
    const std::string exact(cap, 'x');
    auto ok = gunzip_capped(testing::gzip(exact), cap);
    ASSERT_TRUE(ok) << ok.error().joined();
    EXPECT_EQ(ok->size(), cap);

    auto over = gunzip_capped(testing::gzip(exact + "y"), cap);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().joined(), "decompressed sitemap exceeds 1000000-byte cap");
}

TEST(GzipBody, ConcatenatedMembersAreJoined) {
    auto ok = gunzip_capped(testing::gzip("<url>") + testing::gzip("<loc>a</loc>"), 100);
    ASSERT_TRUE(ok) << ok.error().joined();
    EXPECT_EQ(*ok, "<url><loc>a</loc>");
}

TEST(GzipBody, CorruptOrTruncatedDataFails) {
    const std::string good = testing::gzip(std::string(5000, 'q'));
    const std::string corrupt = good.substr(0, 10) + std::string(good.size() - 10, '\xAA');
    for (const std::string& bad : {good.substr(0, good.size() / 2), corrupt, std::string("\x1f\x8b")}) {
        auto r = gunzip_capped(bad, 100'000);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().joined().rfind("sitemap gzip decode failed: ", 0), 0u) << r.error().joined();
    }
}

}  // namespace
}  // namespace corvane::launch
