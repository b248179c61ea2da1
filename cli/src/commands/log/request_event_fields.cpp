#include "commands/log/request_event_fields.hpp"

#include <charconv>
#include <limits>
#include <type_traits>

#include "config/engine/value.hpp"
#include "util/ascii_scan.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {

namespace {

using config::Value;
using Problem = std::optional<std::string>;

// ---- reading ----

Problem invalid_type(const Value& v, std::string_view expected) {
    return "invalid type: " + config::describe_found(v) + ", expected " + std::string(expected);
}

// Reading takes the parsed value apart: texts are moved, not copied.
Problem read(std::string& out, Value& v) {
    if (!v.is_string()) return invalid_type(v, "a string");
    out = std::move(v.as_string());
    return std::nullopt;
}

template <class Int>
    requires std::is_unsigned_v<Int>
Problem read(Int& out, Value& v) {
    const char* expected = sizeof(Int) == 2 ? "u16" : "u64";
    if (!v.is_integer()) return invalid_type(v, expected);
    if (v.negative() || v.as_uint() > std::numeric_limits<Int>::max()) {
        return "invalid value: " + config::describe_found(v) + ", expected " + expected;
    }
    out = static_cast<Int>(v.as_uint());
    return std::nullopt;
}

Problem read(std::vector<std::string>& out, Value& v) {
    if (!v.is_array()) return invalid_type(v, "a sequence");
    out.clear();
    out.reserve(v.items().size());
    for (Value& item : v.items()) {
        if (Problem p = read(out.emplace_back(), item)) return p;
    }
    return std::nullopt;
}

Problem read(HeaderMap& out, Value& v) {
    if (!v.is_table()) return invalid_type(v, "a map");
    out.clear();
    for (config::Member& m : v.members()) {
        std::string value;
        if (Problem p = read(value, m.value)) return p;
        out.insert_or_assign(std::move(m.key), std::move(value));
    }
    return std::nullopt;
}

// An optional field: JSON null reads as absent.
template <class T>
Problem read(std::optional<T>& out, Value& v) {
    if (v.is_null()) {
        out.reset();
        return std::nullopt;
    }
    return read(out.emplace(), v);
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
Problem read_member(RequestEvent& e, Value& v) {
    return read(e.*Member, v);
}

template <auto Member>
void write_member(std::string& out, const RequestEvent& e) {
    write(out, e.*Member);
}

using P = RequestEventField::Presence;

#define CORVANE_EVENT_FIELD(name, presence) \
    RequestEventField { #name, presence, read_member<&RequestEvent::name>, write_member<&RequestEvent::name> }

}  // namespace

const std::array<RequestEventField, 18> kRequestEventFields{{
    CORVANE_EVENT_FIELD(request_id, P::required),
    CORVANE_EVENT_FIELD(timestamp, P::required),
    CORVANE_EVENT_FIELD(method, P::required),
    CORVANE_EVENT_FIELD(path, P::required),
    CORVANE_EVENT_FIELD(query, P::optional),
    CORVANE_EVENT_FIELD(host, P::required),
    CORVANE_EVENT_FIELD(client_ip, P::required),
    CORVANE_EVENT_FIELD(status, P::required),
    CORVANE_EVENT_FIELD(duration_ms, P::required),
    CORVANE_EVENT_FIELD(cache_status, P::required),
    CORVANE_EVENT_FIELD(cache_age, P::optional),
    CORVANE_EVENT_FIELD(cache_ttl, P::optional),
    CORVANE_EVENT_FIELD(cache_tags, P::optional),
    CORVANE_EVENT_FIELD(backend, P::optional),
    CORVANE_EVENT_FIELD(backend_duration_ms, P::optional),
    CORVANE_EVENT_FIELD(bytes_sent, P::defaulted),
    CORVANE_EVENT_FIELD(request_headers, P::optional),
    CORVANE_EVENT_FIELD(response_headers, P::optional),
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
