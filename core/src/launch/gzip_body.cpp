#include "launch/gzip_body.hpp"

#include <zlib.h>

#include <algorithm>
#include <climits>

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
    const char* text = zs.msg ? zs.msg : (rc == Z_BUF_ERROR ? "unexpected end of file" : zError(rc));
    return Error(std::string("sitemap gzip decode failed: ") + text);
}
}  // namespace

Result<std::string> gunzip_capped(std::string_view body, size_t max_bytes) {
    Inflater inf;
    if (!inf.ready) return fail("sitemap gzip decode failed: cannot start the decompressor");
    const size_t limit = max_bytes + 1;  // one byte past the cap tells "too large"
    constexpr size_t kStep = 256 * 1024;
    std::string out;
    auto* next_in = reinterpret_cast<const Bytef*>(body.data());
    size_t left_in = body.size();
    while (true) {
        if (out.size() >= limit)
            return fail("decompressed sitemap exceeds " + std::to_string(max_bytes) + "-byte cap");
        const size_t old = out.size();
        const size_t want = std::min(kStep, limit - old);
        out.resize(old + want);
        inf.zs.next_out = reinterpret_cast<Bytef*>(out.data() + old);
        inf.zs.avail_out = static_cast<uInt>(want);
        inf.zs.next_in = const_cast<Bytef*>(next_in);
        inf.zs.avail_in = static_cast<uInt>(std::min<size_t>(left_in, UINT_MAX));
        const uInt offered = inf.zs.avail_in;
        const int rc = inflate(&inf.zs, Z_NO_FLUSH);
        out.resize(old + (want - inf.zs.avail_out));
        next_in += offered - inf.zs.avail_in;
        left_in -= offered - inf.zs.avail_in;
        if (rc == Z_STREAM_END) {
            // Another member may follow; anything else after the member is ignored.
            if (looks_like_gzip(std::string_view(reinterpret_cast<const char*>(next_in), left_in))) {
                if (inflateReset(&inf.zs) != Z_OK) return decode_failure(inf.zs, Z_STREAM_ERROR);
                continue;
            }
            break;
        }
        if (rc == Z_OK) continue;
        if (rc == Z_BUF_ERROR && inf.zs.avail_out == 0) continue;  // output full: grow it
        return decode_failure(inf.zs, rc);  // corrupt data, or input ended inside a member
    }
    if (out.size() > max_bytes)
        return fail("decompressed sitemap exceeds " + std::to_string(max_bytes) + "-byte cap");
    return out;
}

}  // namespace corvane::launch
