#include "launch/gzip_body.hpp"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace corvane::launch {

bool looks_like_gzip(std::string_view body) {
    return body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1f &&
           static_cast<unsigned char>(body[1]) == 0x8b;
}

namespace {
struct Inflater {
    z_stream zs{};
    bool ready = false;
    Inflater() { ready = inflateInit2(&zs, 15 + 16) == Z_OK; }  // gzip wrapper only
    ~Inflater() {
        if (ready) inflateEnd(&zs);
    }
};

Error decode_failure(const z_stream& zs, int rc) {
    const char* text =
        zs.msg ? zs.msg : (rc == Z_BUF_ERROR ? "unexpected end of file" : zError(rc));
    return Error(std::string("sitemap gzip decode failed: ") + text);
}

// Room for the decompressed text, kept by the thread from one document to the
// next so that its pages are reused rather than faulted in again. It grows
// by doubling, is never zero-filled and never holds more than the cap + 1.
struct Scratch {
    std::unique_ptr<char[]> data;
    size_t capacity = 0;

    void grow_to(size_t wanted, size_t used) {
        if (wanted <= capacity) return;
        std::unique_ptr<char[]> bigger(new char[wanted]);
        if (used) std::memcpy(bigger.get(), data.get(), used);
        data = std::move(bigger);
        capacity = wanted;
    }
};

constexpr size_t kFirstStep = 256 * 1024;
// Deflate expands at most about 1,032 times: a larger announced size is a lie.
constexpr size_t kMaxRatio = 1032;

// The size the gzip trailer announces (modulo 2^32; that of the last member),
// bounded by what the body can hold and by `limit`.
size_t announced_size(std::string_view body, size_t limit) {
    if (body.size() < 18) return 0;
    const auto* t = reinterpret_cast<const unsigned char*>(body.data() + body.size() - 4);
    const size_t isize = size_t(t[0]) | size_t(t[1]) << 8 | size_t(t[2]) << 16 | size_t(t[3]) << 24;
    return std::min({isize, body.size() * kMaxRatio, limit});
}
}  // namespace

Result<std::string> gunzip_capped(std::string_view body, size_t max_bytes) {
    Inflater inf;
    if (!inf.ready) return fail("sitemap gzip decode failed: cannot start the decompressor");
    const size_t limit = max_bytes + 1;  // one byte past the cap tells "too large"
    thread_local Scratch out;
    // Room for the announced text and one byte more, so that a text of exactly
    // that size ends without a second, empty round.
    out.grow_to(std::min(limit, std::max(kFirstStep, announced_size(body, limit) + 1)), 0);
    size_t used = 0;
    auto* next_in = reinterpret_cast<const Bytef*>(body.data());
    size_t left_in = body.size();
    while (true) {
        if (used >= limit)
            return fail("decompressed sitemap exceeds " + std::to_string(max_bytes) + "-byte cap");
        if (used == out.capacity)
            out.grow_to(std::min(limit, std::max(kFirstStep, out.capacity * 2)), used);
        const size_t want = std::min<size_t>(std::min(out.capacity, limit) - used, UINT_MAX);
        inf.zs.next_out = reinterpret_cast<Bytef*>(out.data.get() + used);
        inf.zs.avail_out = static_cast<uInt>(want);
        inf.zs.next_in = const_cast<Bytef*>(next_in);
        inf.zs.avail_in = static_cast<uInt>(std::min<size_t>(left_in, UINT_MAX));
        const uInt offered = inf.zs.avail_in;
        const int rc = inflate(&inf.zs, Z_NO_FLUSH);
        used += want - inf.zs.avail_out;
        next_in += offered - inf.zs.avail_in;
        left_in -= offered - inf.zs.avail_in;
        if (rc == Z_STREAM_END) {
            // Another member may follow; anything else after the member is ignored.
            if (looks_like_gzip(
                    std::string_view(reinterpret_cast<const char*>(next_in), left_in))) {
                if (inflateReset(&inf.zs) != Z_OK) return decode_failure(inf.zs, Z_STREAM_ERROR);
                continue;
            }
            break;
        }
        if (rc == Z_OK) continue;
        if (rc == Z_BUF_ERROR && inf.zs.avail_out == 0) continue;  // output full: grow it
        return decode_failure(inf.zs, rc);  // corrupt data, or input ended inside a member
    }
    if (used > max_bytes)
        return fail("decompressed sitemap exceeds " + std::to_string(max_bytes) + "-byte cap");
    return std::string(out.data.get(), used);
}

}  // namespace corvane::launch
