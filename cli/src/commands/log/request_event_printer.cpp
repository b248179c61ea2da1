#include "commands/log/request_event_printer.hpp"

#include <array>
#include <bit>
#include <cstring>

#include "base/color.hpp"
#include "base/text.hpp"
#include "commands/log/raw_out.hpp"
#include "commands/log/request_event_json.hpp"
#include "util/ascii_case.hpp"
#include "util/ascii_scan.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {

namespace {

using raw_out::write_raw;
using raw_out::write_uint;

// The most bytes a painted piece adds besides its text: its code and the reset.
constexpr size_t kPaintBound = 24;

// The line is written through a raw cursor into room made once for the
// whole event (see raw_out.hpp): every piece below writes at `at` and
// returns the end of what it wrote.
class Painter {
  public:
    explicit Painter(bool colour) : colour_(colour) {}
    // Starts a painted piece: the style's SGR sequence when colour is on.
    char* open(char* at, TextStyle style) const {
        if (colour_ && !style.empty()) at = write_raw(at, style.code());
        return at;
    }
    // Ends a piece started with the same style.
    char* close(char* at, TextStyle style) const {
        if (colour_ && !style.empty()) at = write_raw(at, sgr::reset);
        return at;
    }
    // Writes `text` as one painted piece.
    char* add(char* at, std::string_view text, TextStyle style) const {
        return close(write_raw(open(at, style), text), style);
    }

  private:
    bool colour_;
};

// Writes `count` blanks (at most `N`) as one store of `N` bytes: no call
// and no loop for a width that varies from event to event. The bytes past
// `count` lie in the room of the padded piece and are written over next.
template <size_t N>
char* blanks(char* at, size_t count) {
    static constexpr auto row = [] {
        std::array<char, N> r{};
        r.fill(' ');
        return r;
    }();
    std::memcpy(at, row.data(), N);
    return at + count;
}

constexpr size_t kMethodWidth = 6;

// The escaped `text`, padded on the left to `Width` characters. The blanks
// are written first for as many characters as `text` has bytes, right for
// plain ASCII (a method); otherwise the text is moved to fit.
template <size_t Width>
char* escaped_right_aligned(char* at, const std::string& text) {
    const size_t guess = Width > text.size() ? Width - text.size() : 0;
    char* const begin = blanks<Width>(at, guess);
    size_t chars = 0;
    char* const end = write_escaped_control_chars(begin, text, chars);
    const size_t pad = Width > chars ? Width - chars : 0;
    if (pad == guess) return end;
    std::memmove(at + pad, begin, size_t(end - begin));
    std::memset(at, ' ', pad);
    return at + pad + (end - begin);
}

constexpr size_t kPathWidth = 50;

// The escaped path (with its query) in a column of exactly 50 characters:
// padded on the right, or cut to 47 and "...". The characters are counted
// while escaping; a cut text that is all ASCII (as many bytes as
// characters, the usual case) is cut without looking at it again.
char* path_column(char* at, const RequestEvent& e) {
    char* const start = at;
    size_t chars = 0;
    at = write_escaped_control_chars(at, e.path, chars);
    if (e.query) {
        *at++ = '?';
        ++chars;
        at = write_escaped_control_chars(at, *e.query, chars);
    }
    if (chars <= kPathWidth) return blanks<kPathWidth>(at, kPathWidth - chars);
    constexpr size_t kKept = kPathWidth - 3;
    if (size_t(at - start) == chars) return write_raw(start + kKept, "...");
    char* end = start;
    for (size_t kept = 0;; ++end) {
        if ((static_cast<unsigned char>(*end) & 0xC0) != 0x80) {
            if (kept == kKept) break;
            ++kept;
        }
    }
    return write_raw(end, "...");
}

// `n` right-aligned in `Width` characters.
template <size_t Width>
char* right_aligned(char* at, uint64_t n) {
    if (n >= raw_out::kShortDecimalEnd) return write_uint(at, n);  // wider than any width here
    const raw_out::ShortDecimal d = raw_out::short_decimal(n);
    return raw_out::write_short_decimal(blanks<Width>(at, d.size < Width ? Width - d.size : 0), d);
}

bool char_boundary(std::string_view s, size_t i) {
    return i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

constexpr size_t kTimeOfDaySize = 8;

// HH:MM:SS as the time stamp writes it (bytes 11 to 18), or "??:??:??":
// eight bytes either way.
const char* time_of_day(std::string_view ts) {
    if (ts.size() >= 19 && char_boundary(ts, 11) && char_boundary(ts, 19)) return ts.data() + 11;
    return "??:??:??";
}

TextStyle status_colour(uint16_t status) {
    if (status >= 200 && status <= 299) return sgr::green;
    if (status >= 300 && status <= 399) return sgr::blue;
    if (status >= 400 && status <= 499) return sgr::yellow;
    if (status >= 500 && status <= 599) return sgr::red;
    return {};
}

// The full Unicode upper case of `s` as far as it can equal an ASCII word of
// at most seven letters: false when it cannot (some character cannot become
// ASCII letters, or it is longer).
bool ascii_upper(std::string_view s, std::array<char, 8>& out, size_t& len) {
    len = 0;
    auto put = [&](std::string_view letters) {
        if (len + letters.size() > 7) return false;
        for (char c : letters) out[len++] = c;
        return true;
    };
    char32_t cp;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        bool ok;
        if (b < 0x80) {  // the usual case
            const char c = ascii::to_upper(char(b));
            ok = put({&c, 1});
            ++i;
        } else {
            const size_t n = utf8::decode(s, i, cp);
            if (n == 0) return false;
            i += n;
            if (cp == 0x131) {  // dotless i
                ok = put("I");
            } else if (cp == 0x17F) {  // long s
                ok = put("S");
            } else if (cp == 0xFB05 || cp == 0xFB06) {  // the "st" ligatures
                ok = put("ST");
            } else {
                return false;
            }
        }
        if (!ok) return false;
    }
    return true;
}

// The upper case of a cache status as a key to compare with the words
// below: up to seven bytes of letters and their count in the eighth byte,
// or 0 when the upper case cannot be an ASCII word of at most seven letters.
uint64_t upper_key(const std::string& s) {
    if (std::endian::native == std::endian::little && s.size() <= 7 &&
        ascii::readable_bytes(s) >= 8) {
        // Plain ASCII, the usual case: eight bytes upper-cased at once.
        constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = kOnes * 0x80;
        uint64_t w;
        std::memcpy(&w, s.data(), 8);
        w &= (uint64_t{1} << (8 * s.size())) - 1;
        if ((w & kHighs) == 0) {
            // 0x80 in the bytes from 'a' to 'z'; moved to 0x20, the case bit.
            const uint64_t lower =
                (w + kOnes * (0x80 - 'a')) & ~(w + kOnes * (0x80 - 'z' - 1)) & kHighs;
            return (w ^ (lower >> 2)) | uint64_t(s.size()) << 56;
        }
    }
    std::array<char, 8> upper{};
    size_t len;
    if (!ascii_upper(s, upper, len)) return 0;
    upper[7] = char(len);
    return std::bit_cast<uint64_t>(upper);
}

char* cache_status(char* at, const Painter& paint, const std::string& cache_status) {
    struct Look {
        constexpr Look(std::string_view w, TextStyle s) : style(s) {
            for (size_t i = 0; i < w.size(); ++i) bytes[i] = w[i];
            bytes[7] = char(w.size());
        }
        // The word as `upper_key` gives it: copied as one block too.
        std::array<char, 8> bytes{};
        TextStyle style;
    };
    static constexpr Look looks[] = {
        {"HIT", sgr::bold_green},
        {"MISS", sgr::yellow},
        {"PASS", sgr::blue},
        {"STALE", sgr::yellow},
        {"EXPIRED", sgr::dim | sgr::yellow},
        {"ERROR", sgr::bold_red},
    };
    // Every word compared, without a branch on which one matches.
    const uint64_t key = upper_key(cache_status);
    unsigned matches = 0;
    for (size_t i = 0; i < std::size(looks); ++i) {
        matches |= unsigned(key == std::bit_cast<uint64_t>(looks[i].bytes)) << i;
    }
    if (matches == 0) {
        size_t chars = 0;
        return write_escaped_control_chars(at, cache_status, chars);
    }
    const Look& look = looks[std::countr_zero(matches)];
    // The bytes past the word lie in the room of the piece.
    char* const word = paint.open(at, look.style);
    std::memcpy(word, look.bytes.data(), 8);
    return paint.close(word + size_t(look.bytes[7]), look.style);
}

// The most bytes of the line besides the event's texts: six painted pieces,
// five numbers, the widest padding of the method and the path, and the
// fixed words, blanks and punctuation (fewer than 64 bytes).
constexpr size_t kLineBound =
    6 * kPaintBound + 5 * raw_out::kUintBound + kMethodWidth + kPathWidth + 64;

// The most bytes a pretty line (without headers) of `e` takes.
size_t line_bound(const RequestEvent& e) {
    size_t n = kLineBound + escaped_bound(e.method) + escaped_bound(e.path) +
               escaped_bound(e.cache_status);
    if (e.query) n += escaped_bound(*e.query);
    if (e.cache_tags) {
        for (size_t i = 0; i < e.cache_tags->size() && i < 3; ++i)
            n += 1 + escaped_bound((*e.cache_tags)[i]);
    }
    return n;
}

char* line(char* at, const RequestEvent& e, const Painter& paint) {
    at = paint.open(at, sgr::dim);
    std::memcpy(at, time_of_day(e.timestamp), kTimeOfDaySize);
    at = paint.close(at + kTimeOfDaySize, sgr::dim);
    *at++ = ' ';
    at = escaped_right_aligned<kMethodWidth>(at, e.method);
    *at++ = ' ';
    at = path_column(at, e);
    *at++ = ' ';

    const TextStyle colour = status_colour(e.status);
    at = paint.close(write_uint(paint.open(at, colour), e.status), colour);
    *at++ = ' ';
    at = cache_status(at, paint, e.cache_status);
    *at++ = ' ';

    at = paint.open(at, sgr::dim);
    at = write_raw(right_aligned<4>(at, e.duration_ms), "ms");
    at = paint.close(at, sgr::dim);

    if (e.cache_age) {
        *at++ = ' ';
        at = paint.open(at, sgr::dim);
        at = write_raw(write_uint(write_raw(at, "age:"), *e.cache_age), "s");
        if (e.cache_ttl) at = write_raw(write_uint(write_raw(at, " ttl:"), *e.cache_ttl), "s");
        at = paint.close(at, sgr::dim);
    }
    if (e.cache_tags && !e.cache_tags->empty()) {
        const auto& tags = *e.cache_tags;
        *at++ = ' ';
        at = paint.open(at, sgr::cyan);
        *at++ = '[';
        size_t chars = 0;
        for (size_t i = 0; i < tags.size() && i < 3; ++i) {
            if (i) *at++ = ',';
            at = write_escaped_control_chars(at, tags[i], chars);
        }
        if (tags.size() > 3) at = write_uint(write_raw(at, ",+"), tags.size() - 3);
        *at++ = ']';
        at = paint.close(at, sgr::cyan);
    }
    *at++ = '\n';
    return at;
}

// The most bytes of a headers block besides the names and values: the
// title line (two painted pieces, a count, fewer than 48 other bytes), and
// of each entry: a painted name and fewer than 8 other bytes.
constexpr size_t kHeadersBound = 2 * kPaintBound + raw_out::kUintBound + 48;
constexpr size_t kHeaderEntryBound = kPaintBound + 8;

size_t headers_bound(const std::optional<HeaderMap>& headers) {
    if (!headers) return 0;
    size_t n = kHeadersBound;
    for (const auto& [name, value] : *headers)
        n += kHeaderEntryBound + escaped_bound(name) + escaped_bound(value);
    return n;
}

char* headers_block(char* at, const Painter& paint, std::string_view title, TextStyle colour,
                    const HeaderMap& headers) {
    at = paint.add(write_raw(at, "  "), title, sgr::bold | colour);
    *at++ = ' ';
    at = paint.open(at, sgr::dim);
    at = write_raw(write_uint(write_raw(at, "("), headers.size()), ")");
    at = paint.close(at, sgr::dim);
    *at++ = '\n';
    size_t chars = 0;
    for (const auto& [name, value] : headers) {
        at = paint.open(write_raw(at, "    "), sgr::dim);
        at = paint.close(write_escaped_control_chars(at, name, chars), sgr::dim);
        at = write_escaped_control_chars(write_raw(at, ": "), value, chars);
        *at++ = '\n';
    }
    return at;
}

void format_pretty(std::string& out, const RequestEvent& e, bool headers, const Painter& paint) {
    size_t room = line_bound(e);
    if (headers) room += headers_bound(e.request_headers) + headers_bound(e.response_headers) + 1;
    raw_out::append_record(out, room, [&](char* at) {
        at = line(at, e, paint);
        if (headers) {
            if (e.request_headers)
                at = headers_block(at, paint, "Request Headers", sgr::cyan, *e.request_headers);
            if (e.response_headers)
                at = headers_block(at, paint, "Response Headers", sgr::green, *e.response_headers);
            *at++ = '\n';
        }
        return at;
    });
}

}  // namespace

void format_request_event(std::string& out, const RequestEvent& event, std::string_view format,
                          bool headers, bool colour) {
    if (format == "json") {
        append_request_event_json(out, event);
        out.push_back('\n');
    } else {
        format_pretty(out, event, headers, Painter(colour));
    }
}

}  // namespace corvane::cli
