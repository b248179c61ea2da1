/*
 * Percent-encodes code points by the URL Standard's encode sets and converts between UTF-8 text
 * and code-point strings. in_encode_set decides whether a code point is encoded. percent_encode
 * then appends the code point either as one plain byte or as its UTF-8 bytes, each written as
 * "%XX".
 */
#include "net/whatwg/percent.hpp"

#include "util/ascii_class.hpp"
#include "util/utf8.hpp"

namespace corvane::net::whatwg {
namespace {

// Upper-case hex digits, indexed by a 4-bit half of a byte.
constexpr char kHex[] = "0123456789ABCDEF";

bool in_any(char32_t c, std::string_view members) {
    // The cast to char is exact only because in_encode_set has already ruled out everything
    // outside U+0020..U+007E.
    return members.find(static_cast<char>(c)) != members.npos;
}

}  // namespace

bool in_encode_set(char32_t c, EncodeSet set) {
    // C0 controls, DEL and every non-ASCII code point are in every set, so each case below sees
    // printable ASCII only.
    if (c < 0x20 || c > 0x7E) return true;
    switch (set) {
        case EncodeSet::c0_control:
            return false;
        case EncodeSet::fragment:
            return in_any(c, " \"<>`");
        case EncodeSet::query:
            return in_any(c, " \"#<>");
        case EncodeSet::special_query:
            return in_any(c, " \"#<>'");
        case EncodeSet::path:
            return in_any(c, " \"#<>?^`{}");
        case EncodeSet::userinfo:
            return in_any(c, " \"#<>?`{}/:;=@[\\]^|");
        case EncodeSet::component:
            return in_any(c, " \"#<>?`{}/:;=@[\\]^|$%&+,");
        case EncodeSet::form:
            return in_any(c, " \"#<>?`{}/:;=@[\\]^|$%&+,!'()~");
    }
    // Reached only for a value outside the named enumerators, which is then treated as encoded.
    return true;
}

void percent_encode(std::string& out, char32_t c, EncodeSet set) {
    if (!in_encode_set(c, set)) {
        out.push_back(static_cast<char>(c));
        return;
    }
    std::string bytes;
    utf8::append(bytes, c);
    for (unsigned char b : bytes) {
        out.push_back('%');
        // For example, U+00E9 becomes the bytes C3 A9 and is written as "%C3%A9".
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
}

std::u32string to_code_points(std::string_view text) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count bounds the output size.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t n = utf8::decode(text, i, cp);
        if (n == 0) {
            // An undecodable byte becomes one U+FFFD and decoding resumes at the next byte, so
            // "\xFF" followed by "a" gives U+FFFD, 'a'.
            out.push_back(0xFFFD);
            ++i;
        } else {
            out.push_back(cp);
            i += n;
        }
    }
    return out;
}

std::string to_utf8(std::u32string_view code_points) {
    std::string out;
    out.reserve(code_points.size());
    for (char32_t c : code_points) utf8::append(out, c);
    return out;
}

}  // namespace corvane::net::whatwg
