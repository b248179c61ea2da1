#include "commands/log/request_event_printer.hpp"

#include <charconv>

#include "commands/log/request_event_json.hpp"
#include "commands/utils/color.hpp"
#include "commands/utils/text.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {

namespace {

class Painter {
public:
    explicit Painter(bool colour) : colour_(colour) {}
    // Starts a painted piece: the SGR codes when colour is on.
    void open(std::string& out, std::string_view code1, std::string_view code2 = {}) const {
        if (colour_ && !code1.empty()) out.append(code1).append(code2);
    }
    // Ends a piece started with the same first code.
    void close(std::string& out, std::string_view code1) const {
        if (colour_ && !code1.empty()) out.append(sgr::reset);
    }
    // Appends `text` as one painted piece.
    void add(std::string& out, std::string_view text, std::string_view code1,
             std::string_view code2 = {}) const {
        open(out, code1, code2);
        out.append(text);
        close(out, code1);
    }

private:
    bool colour_;
};

void append_number(std::string& out, uint64_t n) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, end);
}

// Characters (Unicode scalar values) in `out` from byte `from` on.
size_t chars_since(const std::string& out, size_t from) {
    return utf8::count_chars(std::string_view(out).substr(from));
}

// Appends the escaped `text`, padded on the left to `width` characters.
void add_escaped_right_aligned(std::string& out, std::string_view text, size_t width) {
    const size_t at = out.size();
    append_escaped_control_chars(out, text);
    const size_t chars = chars_since(out, at);
    if (chars < width) out.insert(at, width - chars, ' ');
}

// Appends the escaped path (with its query) in a column of exactly 50
// characters: padded on the right, or cut to 47 and "...".
void add_path_column(std::string& out, const RequestEvent& e) {
    constexpr size_t kWidth = 50;
    const size_t at = out.size();
    append_escaped_control_chars(out, e.path);
    if (e.query) {
        out.push_back('?');
        append_escaped_control_chars(out, *e.query);
    }
    const size_t chars = chars_since(out, at);
    if (chars <= kWidth) {
        out.append(kWidth - chars, ' ');
        return;
    }
    size_t end = at, kept = 0;
    for (; end < out.size(); ++end) {
        if ((static_cast<unsigned char>(out[end]) & 0xC0) != 0x80) {
            if (kept == kWidth - 3) break;
            ++kept;
        }
    }
    out.resize(end);
    out.append("...");
}

bool char_boundary(std::string_view s, size_t i) {
    return i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

// HH:MM:SS as the time stamp writes it (bytes 11 to 18), or "??:??:??".
std::string_view time_of_day(std::string_view ts) {
    if (ts.size() >= 19 && char_boundary(ts, 11) && char_boundary(ts, 19)) return ts.substr(11, 8);
    return "??:??:??";
}

std::string_view status_colour(uint16_t status) {
    if (status >= 200 && status <= 299) return sgr::green;
    if (status >= 300 && status <= 399) return sgr::blue;
    if (status >= 400 && status <= 499) return sgr::yellow;
    if (status >= 500 && status <= 599) return sgr::red;
    return {};
}

// The full Unicode upper case of `s` as far as it can equal an ASCII word of
// at most seven letters: false when it cannot (some character cannot become
// ASCII letters, or it is longer).
bool ascii_upper(std::string_view s, char (&out)[8], size_t& len) {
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
            const char c = b >= 'a' && b <= 'z' ? char(b - 32) : char(b);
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

void add_cache_status(std::string& out, const Painter& paint, std::string_view cache_status) {
    struct Look {
        std::string_view word, code1, code2;
    };
    static constexpr Look looks[] = {
        {"HIT", sgr::green, sgr::bold},  {"MISS", sgr::yellow, {}},
        {"PASS", sgr::blue, {}},         {"STALE", sgr::yellow, {}},
        {"EXPIRED", sgr::yellow, sgr::dim}, {"ERROR", sgr::red, sgr::bold},
    };
    char upper[8];
    size_t len;
    if (ascii_upper(cache_status, upper, len)) {
        for (const Look& look : looks) {
            if (std::string_view(upper, len) == look.word) return paint.add(out, look.word, look.code1, look.code2);
        }
    }
    append_escaped_control_chars(out, cache_status);
}

void add_headers(std::string& out, const Painter& paint, std::string_view title,
                 std::string_view colour, const HeaderMap& headers) {
    out.append("  ");
    paint.add(out, title, colour, sgr::bold);
    out.push_back(' ');
    std::string count = "(";
    append_number(count, headers.size());
    count.push_back(')');
    paint.add(out, count, sgr::dim);
    out.push_back('\n');
    for (const auto& [name, value] : headers) {
        out.append("    ");
        paint.add(out, escape_control_chars(name), sgr::dim);
        out.append(": ");
        append_escaped_control_chars(out, value);
        out.push_back('\n');
    }
}

void format_pretty(std::string& out, const RequestEvent& e, bool headers, const Painter& paint) {
    paint.add(out, time_of_day(e.timestamp), sgr::dim);
    out.push_back(' ');
    add_escaped_right_aligned(out, e.method, 6);
    out.push_back(' ');
    add_path_column(out, e);
    out.push_back(' ');

    const std::string_view colour = status_colour(e.status);
    paint.open(out, colour);
    append_number(out, e.status);
    paint.close(out, colour);
    out.push_back(' ');
    add_cache_status(out, paint, e.cache_status);
    out.push_back(' ');

    paint.open(out, sgr::dim);
    const size_t at = out.size();
    append_number(out, e.duration_ms);
    if (out.size() - at < 4) out.insert(at, 4 - (out.size() - at), ' ');
    out.append("ms");
    paint.close(out, sgr::dim);

    if (e.cache_age) {
        out.push_back(' ');
        paint.open(out, sgr::dim);
        out.append("age:");
        append_number(out, *e.cache_age);
        out.push_back('s');
        if (e.cache_ttl) {
            out.append(" ttl:");
            append_number(out, *e.cache_ttl);
            out.push_back('s');
        }
        paint.close(out, sgr::dim);
    }
    if (e.cache_tags && !e.cache_tags->empty()) {
        const auto& tags = *e.cache_tags;
        out.push_back(' ');
        paint.open(out, sgr::cyan);
        out.push_back('[');
        for (size_t i = 0; i < tags.size() && i < 3; ++i) {
            if (i) out.push_back(',');
            append_escaped_control_chars(out, tags[i]);
        }
        if (tags.size() > 3) {
            out.append(",+");
            append_number(out, tags.size() - 3);
        }
        out.push_back(']');
        paint.close(out, sgr::cyan);
    }
    out.push_back('\n');

    if (headers) {
        if (e.request_headers) {
            add_headers(out, paint, "Request Headers", sgr::cyan, *e.request_headers);
        }
        if (e.response_headers) {
            add_headers(out, paint, "Response Headers", sgr::green, *e.response_headers);
        }
        out.push_back('\n');
    }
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
