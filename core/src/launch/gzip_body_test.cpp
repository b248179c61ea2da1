#include "launch/gzip_body.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

namespace corvane::launch {
namespace {

std::string gzip(std::string_view text) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&zs, text.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

TEST(GzipBody, RecognisesTheMagicBytesOnly) {
    EXPECT_TRUE(looks_like_gzip("\x1f\x8b"));
    EXPECT_FALSE(looks_like_gzip("\x1f"));
    EXPECT_FALSE(looks_like_gzip("<urlset"));
}

TEST(GzipBody, DecompressesUpToTheCapAndNoFurther) {
    const size_t cap = 1'000'000;
    const std::string exact(cap, 'x');
    auto ok = gunzip_capped(gzip(exact), cap);
    ASSERT_TRUE(ok) << ok.error().joined();
    EXPECT_EQ(ok->size(), cap);

    auto over = gunzip_capped(gzip(exact + "y"), cap);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().joined(), "decompressed sitemap exceeds 1000000-byte cap");
}

TEST(GzipBody, ConcatenatedMembersAreJoined) {
    auto ok = gunzip_capped(gzip("<url>") + gzip("<loc>a</loc>"), 100);
    ASSERT_TRUE(ok) << ok.error().joined();
    EXPECT_EQ(*ok, "<url><loc>a</loc>");
}

TEST(GzipBody, CorruptOrTruncatedDataFails) {
    const std::string good = gzip(std::string(5000, 'q'));
    const std::string corrupt = good.substr(0, 10) + std::string(good.size() - 10, '\xAA');
    for (const std::string& bad : {good.substr(0, good.size() / 2), corrupt, std::string("\x1f\x8b")}) {
        auto r = gunzip_capped(bad, 100'000);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().joined().rfind("sitemap gzip decode failed: ", 0), 0u) << r.error().joined();
    }
}

}  // namespace
}  // namespace corvane::launch
