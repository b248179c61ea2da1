#include "util/terminal_escape.hpp"

#include <algorithm>
#include <cstdint>

#include "util/json_text.hpp"
#include "util/utf8.hpp"

namespace corvane {

bool escaped_on_a_terminal(char32_t cp) { return json::unsafe_on_a_terminal(cp); }

namespace {

// "\u{hex}" for `value`, lower case without leading zeros.
char* write_escape(char* at, uint32_t value) {
    static constexpr char hex[] = "0123456789abcdef";
    at = std::copy_n("\\u{", 3, at);
    int shift = 28;
    while (shift > 0 && (value >> shift) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) *at++ = hex[(value >> shift) & 0xF];
    *at++ = '}';
    return at;
}

static_assert(ascii::kCopySlack <= 16, "escaped_bound makes room for the copy's slack");
}  // namespace

char* detail::write_escaped_rest(char* at, std::string_view text, size_t i, size_t readable,
                                 size_t& chars) {
    char* const start = at;
    size_t multi_byte = 0;  // bytes written for characters beyond ASCII, less one each
    char32_t cp;
    for (;;) {
        // Printable ASCII, the usual case, copied sixteen bytes at a time.
        i = ascii::copy_run<true>(text, i, at, readable);
        if (i == text.size()) break;
        const size_t n = utf8::decode(text, i, cp);
        if (n > 1 && !escaped_on_a_terminal(cp)) {
            at = std::copy_n(text.data() + i, n, at);
            multi_byte += n - 1;
        } else {
            // Not valid UTF-8: never pass the raw byte through, escape its value.
            at = write_escape(at, n == 0 ? static_cast<unsigned char>(text[i]) : uint32_t(cp));
        }
        i += n == 0 ? 1 : n;
    }
    // Escapes are ASCII: every byte written is a character of its own, but
    // for the continuation bytes of the characters copied whole.
    chars += size_t(at - start) - multi_byte;
    return at;
}

void append_escaped_control_chars(std::string& out, std::string_view text) {
    // Room for the worst case is made for a piece of at most 4 KiB of the
    // text at a time, so that a long text does not take six times its size.
    // A piece ends before a character's first byte: a lead byte is decoded
    // with the bytes after it, which are then in the same piece. (Past
    // three continuation bytes none belongs to a character: any cut does.)
    constexpr size_t kPiece = 4096;
    const auto continuation = [&](size_t i) {
        return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    while (!text.empty()) {
        size_t cut = text.size();
        if (cut > kPiece) {
            cut = kPiece;
            size_t back = 0;
            while (back < 3 && continuation(cut - back)) ++back;
            if (!continuation(cut - back)) cut -= back;
        }
        const std::string_view piece = text.substr(0, cut);
        const size_t at = out.size();
        out.resize(at + escaped_bound(piece));
        size_t chars = 0;
        char* const end =
            detail::write_escaped_rest(out.data() + at, piece, 0, piece.size(), chars);
        out.resize(size_t(end - out.data()));
        text.remove_prefix(cut);
    }
}

std::string escape_control_chars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped_control_chars(out, text);
    return out;
}

}  // namespace corvane
