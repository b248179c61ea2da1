#include "commands/log/request_event_fields.hpp"

#include <charconv>
#include <limits>
#include <type_traits>

#include "commands/log/json_cursor.hpp"
#include "commands/log/json_out.hpp"
#include "commands/log/reused_storage.hpp"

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

size_t bound(const std::string& s) { return json_out::string_bound(s); }
char* write(char* at, const std::string& s) { return json_out::write_string(at, s); }

template <class Int>
    requires std::is_unsigned_v<Int>
size_t bound(Int) {
    return json_out::kUintBound;
}
template <class Int>
    requires std::is_unsigned_v<Int>
char* write(char* at, Int n) {
    return json_out::write_uint(at, n);
}

size_t bound(const std::vector<std::string>& list) {
    size_t n = 2;
    for (const std::string& s : list) n += 1 + bound(s);
    return n;
}
char* write(char* at, const std::vector<std::string>& list) {
    *at++ = '[';
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) *at++ = ',';
        at = write(at, list[i]);
    }
    *at++ = ']';
    return at;
}

size_t bound(const HeaderMap& map) {
    size_t n = 2;
    for (const auto& [name, value] : map) n += 2 + bound(name) + bound(value);
    return n;
}
char* write(char* at, const HeaderMap& map) {
    *at++ = '{';
    bool first = true;
    for (const auto& [name, value] : map) {
        if (!first) *at++ = ',';
        first = false;
        at = write(at, name);
        *at++ = ':';
        at = write(at, value);
    }
    *at++ = '}';
    return at;
}

template <class T>
size_t bound(const std::optional<T>& v) {
    return v ? bound(*v) : 4;
}
template <class T>
char* write(char* at, const std::optional<T>& v) {
    return v ? write(at, *v) : json_out::write_raw(at, "null");
}

template <auto Member>
bool read_member(RequestEvent& e, JsonCursor& c) {
    return read(e.*Member, c);
}

template <auto Member>
size_t bound_member(const RequestEvent& e) {
    return bound(e.*Member);
}

template <auto Member>
char* write_member(char* at, const RequestEvent& e) {
    return write(at, e.*Member);
}

using P = RequestEventField::Presence;

#define CORVANE_EVENT_FIELD(name, presence)                                                     \
    RequestEventField{#name, P::presence, read_member<&RequestEvent::name>,                     \
                      bound_member<&RequestEvent::name>, write_member<&RequestEvent::name>},

}  // namespace

const std::array<RequestEventField, kEventFieldCount> kRequestEventFields{{
    CORVANE_REQUEST_EVENT_FIELDS(CORVANE_EVENT_FIELD)
}};

#undef CORVANE_EVENT_FIELD

}  // namespace corvane::cli
