#include "net/whatwg/form.hpp"

#include "net/whatwg/percent.hpp"

namespace corvane::net::whatwg {

std::string form_urlencode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Byte by byte: the form set encodes every non-ASCII byte, so the bytes
    // of a UTF-8 sequence come out exactly as its code point would.
    for (unsigned char b : text) {
        if (b == ' ') {
            out.push_back('+');
        } else if (b < 0x80) {
            percent_encode(out, b, EncodeSet::form);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += {'%', kHex[b >> 4], kHex[b & 15]};
        }
    }
    return out;
}

std::string form_urlencode(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) out.push_back('&');
        out += form_urlencode(name);
        out.push_back('=');
        out += form_urlencode(value);
    }
    return out;
}

}  // namespace corvane::net::whatwg
