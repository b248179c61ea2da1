#include "launch/gzip_body.hpp"

#include <gtest/gtest.h>

#include "launch/test_support.hpp"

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

// The output grows by doubling from the size the last member's trailer
// announces, which a text split into members understates: the cap must hold
// at every step of the growth, and a buffer kept from an earlier, longer text
// must not leak into a shorter one.
TEST(GzipBody, GrowthHoldsTheCapWhateverTheTrailerAnnounces) {
    std::string text;
    for (int i = 0; text.size() < 900'000; ++i)
        text += "<loc>https://example.com/p/" + std::to_string(i) + "</loc>\n";
    struct Case {
        size_t first_member;  // bytes of `text` in the first member; the rest in a second one
        size_t size;
        size_t cap;
        bool fits;
    };
    const Case cases[] = {
        {900'000, 900'000, 900'000,
         true},  // all in the first member (the trailer announces 0), at the cap
        {900'000, 900'000, 899'999, false},  // the same, one byte over
        {600'000, 600'001, 600'001,
         true},  // the trailer announces 1 byte: growth reaches the cap exactly
        {600'000, 600'001, 600'000, false},  // ... and is refused one byte past it
        {262'144, 262'145, 262'144, false},  // over by one right at the first growth step
        {10, 20, 100, true},  // short after long: nothing of the earlier text remains
    };
    for (const Case& c : cases) {
        const std::string want = text.substr(0, c.size);
        const std::string body = testing::gzip(want.substr(0, c.first_member)) +
                                 testing::gzip(want.substr(c.first_member));
        auto r = gunzip_capped(body, c.cap);
        SCOPED_TRACE(std::to_string(c.size) + " bytes, cap " + std::to_string(c.cap));
        ASSERT_EQ(bool(r), c.fits) << (r ? "" : r.error().joined());
        if (c.fits)
            EXPECT_TRUE(*r == want);
        else
            EXPECT_EQ(r.error().joined(),
                      "decompressed sitemap exceeds " + std::to_string(c.cap) + "-byte cap");
    }
}

TEST(GzipBody, ConcatenatedMembersAreJoined) {
    auto ok = gunzip_capped(testing::gzip("<url>") + testing::gzip("<loc>a</loc>"), 100);
    ASSERT_TRUE(ok) << ok.error().joined();
    EXPECT_EQ(*ok, "<url><loc>a</loc>");
}

TEST(GzipBody, CorruptOrTruncatedDataFails) {
    const std::string good = testing::gzip(std::string(5000, 'q'));
    const std::string corrupt = good.substr(0, 10) + std::string(good.size() - 10, '\xAA');
    for (const std::string& bad :
         {good.substr(0, good.size() / 2), corrupt, std::string("\x1f\x8b")}) {
        auto r = gunzip_capped(bad, 100'000);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().joined().rfind("sitemap gzip decode failed: ", 0), 0u)
            << r.error().joined();
    }
}

}  // namespace
}  // namespace corvane::launch
