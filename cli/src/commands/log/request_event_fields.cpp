#include "commands/log/request_event_fields.hpp"

#include <charconv>
#include <limits>
#include <type_traits>

#include "commands/log/json_cursor.hpp"
#include "commands/log/reused_storage.hpp"
#include "util/ascii_scan.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {

namespace {

// ---- reading ----

bool read(std::string& out, JsonCursor& c) {
    if (c.peek() != '"') return c.invalid_type("a string");
    return c.read_string(out);
}

template <class Int>
    requires std::is_unsigned_v<Int>
bool read(Int& out, JsonCursor& c) {
    uint64_t v;
    if (c.read_uint(std::numeric_limits<Int>::max(), v)) {
        out = static_cast<Int>(v);
        return true;
    }
    return !c.failed() && c.invalid_integer(sizeof(Int) == 2 ? "u16" : "u64");
}

// The strings already in the list are overwritten in place.
bool read(std::vector<std::string>& out, JsonCursor& c) {
    if (c.peek() != '[') return c.invalid_type("a sequence");
    size_t n = 0;
    const bool ok = c.read_array([&] {
        if (n == out.size()) out.emplace_back();
        return read(out[n++], c);
    });
    out.resize(n);
    return ok;
}

// A name given twice keeps its last value.
bool read(HeaderMap& out, JsonCursor& c) {
    if (c.peek() != '{') return c.invalid_type("a map");
    HeaderMapRefill refill(out);
    return c.read_object([&](std::string_view name) { return read(refill.value_of(name), c); });
}

// An optional field: JSON null reads as absent.
template <class T>
bool read(std::optional<T>& out, JsonCursor& c) {
    if (c.peek() == 'n') {
        park(out);
        return c.read_null();
    }
    return read(make_present(out), c);
}

// ---- writing ----

void write(std::string& out, const std::string& s) { append_json_string(out, s); }

template <class Int>
    requires std::is_unsigned_v<Int>
void write(std::string& out, Int n) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, end);
}

void write(std::string& out, const std::vector<std::string>& list) {
    out.push_back('[');
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out.push_back(',');
        append_json_string(out, list[i]);
    }
    out.push_back(']');
}

void write(std::string& out, const HeaderMap& map) {
    out.push_back('{');
    bool first = true;
    for (const auto& [name, value] : map) {
        if (!first) out.push_back(',');
        first = false;
        append_json_string(out, name);
        out.push_back(':');
        append_json_string(out, value);
    }
    out.push_back('}');
}

template <class T>
void write(std::string& out, const std::optional<T>& v) {
    if (v) {
        write(out, *v);
    } else {
        out.append("null");
    }
}

template <auto Member>
bool read_member(RequestEvent& e, JsonCursor& c) {
    return read(e.*Member, c);
}

template <class T>
void reset(T& field) {
    field = T{};
}

// An absent optional keeps its storage for a later event.
template <class T>
void reset(std::optional<T>& field) {
    park(field);
}

template <auto Member>
void reset_member(RequestEvent& e) {
    reset(e.*Member);
}

template <auto Member>
void write_member(std::string& out, const RequestEvent& e) {
    write(out, e.*Member);
}

using P = RequestEventField::Presence;

#define CORVANE_EVENT_FIELD(name, presence)                                                     \
    RequestEventField{#name, P::presence, read_member<&RequestEvent::name>,                     \
                      reset_member<&RequestEvent::name>, write_member<&RequestEvent::name>},

}  // namespace

const std::array<RequestEventField, kEventFieldCount> kRequestEventFields{{
    CORVANE_REQUEST_EVENT_FIELDS(CORVANE_EVENT_FIELD)
}};

#undef CORVANE_EVENT_FIELD

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    size_t plain = 0;  // start of the run not yet copied
    auto flush = [&](size_t upto) { out.append(text.substr(plain, upto - plain)); };
    for (size_t i = 0; i < text.size();) {
        i = ascii::run_end<true, '"', '\\'>(text, i);
        if (i == text.size()) break;
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = b;
        size_t n = 1;
        if (b >= 0x80) {
            n = utf8::decode(text, i, cp);
            if (n == 0) {  // cannot happen for text read from JSON; keep output valid
                flush(i);
                out.append("\\ufffd");
                plain = ++i;
                continue;
            }
            const bool unsafe = (cp >= 0x80 && cp <= 0x9F) || cp == 0x200E || cp == 0x200F ||
                                (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
            if (!unsafe) {
                i += n;
                continue;
            }
        }
        flush(i);
        switch (cp) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\b': out.append("\\b"); break;
            case '\t': out.append("\\t"); break;
            case '\n': out.append("\\n"); break;
            case '\f': out.append("\\f"); break;
            case '\r': out.append("\\r"); break;
            default:
                out.append("\\u");
                for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(cp >> shift) & 0xF]);
        }
        i += n;
        plain = i;
    }
    flush(text.size());
    out.push_back('"');
}

}  // namespace corvane::cli
