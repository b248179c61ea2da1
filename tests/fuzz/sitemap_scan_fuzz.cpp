// libFuzzer target for the sitemap scanner and its gzip step: a body with the
// gzip magic is decompressed (capped) first, as a fetched sitemap would be.
// The first byte, when odd, puts the gzip magic in front of the rest.
// Invariants: entries are never empty nor longer than the entry cap, and
// the decompressed text never exceeds its cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "launch/gzip_body.hpp"
#include "launch/limits.hpp"
#include "launch/sitemap_scan.hpp"

using namespace corvane::launch;

namespace {
constexpr size_t kCap = 1 << 20;

void scan(std::string_view text) {
    SitemapDocument doc = parse_sitemap(text);
    for (const std::string& entry : doc.entries)
        if (entry.empty() || entry.size() > kMaxSitemapUrlBytes) std::abort();
    size_t seen = 0;
    scan_sitemap(text, sitemap_kind(text), [&](std::string&&) { return ++seen < 3; });
    (void)unescape_xml_entities(text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string body;
    if (data[0] & 1) body = "\x1f\x8b";
    body.append(reinterpret_cast<const char*>(data + 1), size - 1);
    if (looks_like_gzip(body)) {
        auto text = gunzip_capped(body, kCap);
        if (!text) return 0;
        if (text->size() > kCap) std::abort();
        scan(*text);
    } else {
        scan(body);
    }
    return 0;
}
