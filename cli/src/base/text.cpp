#include "base/text.hpp"

#include <algorithm>
#include <cstdio>

#include "util/ascii_scan.hpp"
#include "util/json_text.hpp"
#include "util/url_redaction.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {

std::string format_bytes(uint64_t bytes) {
    constexpr uint64_t KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024;
    if (bytes < KiB) return std::to_string(bytes) + " B";
    const char* unit;
    double divisor;
    if (bytes < MiB) {
        unit = "KB", divisor = KiB;
    } else if (bytes < GiB) {
        unit = "MB", divisor = MiB;
    } else {
        unit = "GB", divisor = GiB;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f %s", static_cast<double>(bytes) / divisor, unit);
    return buf;
}

std::string truncate_with_ellipsis(std::string_view text, size_t limit) {
    if (utf8::count_chars(text) <= limit) return std::string(text);
    const size_t keep = limit >= 3 ? limit - 3 : 0;
    size_t chars = 0, end = 0;
    for (; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
            if (chars == keep) break;
            ++chars;
        }
    }
    std::string out;
    out.reserve(end + 3);
    out.append(text.substr(0, end));
    out += "...";
    return out;
}

std::string align_left(std::string_view text, size_t width) {
    std::string out(text);
    const size_t n = utf8::count_chars(text);
    if (n < width) out.append(width - n, ' ');
    return out;
}

std::string align_right(std::string_view text, size_t width) {
    const size_t n = utf8::count_chars(text);
    std::string out = n < width ? std::string(width - n, ' ') : std::string();
    out.append(text);
    return out;
}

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

std::string shown_url(std::string_view url) { return escape_control_chars(redact_url_text(url)); }

}  // namespace corvane::cli
