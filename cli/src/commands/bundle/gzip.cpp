#include "commands/bundle/gzip.hpp"

#include <zlib.h>

#include <algorithm>

namespace corvane::cli::bundle {

Result<std::string> gzip_compress(std::string_view data) {
    z_stream s{};
    constexpr int kGzipWindow = 15 + 16;  // 32 KiB window, gzip wrapper
    if (deflateInit2(&s, 6, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return fail("gzip: cannot start the compressor");
    gz_header head{};
    head.os = 255;
    deflateSetHeader(&s, &head);
    constexpr size_t kStep = size_t(1) << 30;  // zlib counts in 32 bits
    std::string out;
    char buf[64 * 1024];
    int rc = Z_OK;
    size_t fed = 0;
    do {
        if (s.avail_in == 0 && fed < data.size()) {
            const size_t n = std::min(kStep, data.size() - fed);
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + fed));
            s.avail_in = static_cast<uInt>(n);
            fed += n;
        }
        s.next_out = reinterpret_cast<Bytef*>(buf);
        s.avail_out = sizeof buf;
        rc = deflate(&s, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
        out.append(buf, sizeof buf - s.avail_out);
    } while (rc == Z_OK || rc == Z_BUF_ERROR);
    const std::string message = s.msg ? s.msg : "compression failed";
    deflateEnd(&s);
    if (rc != Z_STREAM_END) return fail("gzip: " + message);
    return out;
}

}  // namespace corvane::cli::bundle
