// libFuzzer target for the URL parser (URL Standard): parsing alone and
// against a base, host parsing with IDNA, the serializer and the form encoder.
// Invariant checked: a parsed URL's serialization parses to the same URL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/whatwg/form.hpp"
#include "net/whatwg/url.hpp"

using namespace corvane::net::whatwg;

namespace {

void check_round_trip(const Url& url) {
    const std::string href = url.href();
    for (unsigned char c : href)
        if (c >= 0x80) std::abort();  // a serialized URL is ASCII
    auto again = parse(href);
    if (!again || again->href() != href) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const Url base = *parse("https://user:pw@example.org:8443/a/b/c?q=1#f");
    static const Url file_base = *parse("file:///C:/dir/file");
    if (auto url = parse(text)) check_round_trip(*url);
    if (auto url = parse(text, &base)) check_round_trip(*url);
    if (auto url = parse(text, &file_base)) check_round_trip(*url);
    const std::string encoded = form_urlencode(text);
    for (unsigned char c : encoded)
        if (c >= 0x80 || c == ' ' || c == '&' || c == '=') std::abort();
    return 0;
}
