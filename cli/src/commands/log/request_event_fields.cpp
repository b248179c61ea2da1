/*
 * Builds the table of request-event fields from the one field list: each entry pairs a key and
 * presence rule with a reader that applies the `read` overload for the member's type. The
 * overloads check the value's first character, reuse the storage the member already holds, and on
 * failure return false with the reason left in the cursor.
 */
#include "commands/log/request_event_fields.hpp"

#include <charconv>
#include <limits>
#include <type_traits>

#include "commands/log/json_cursor.hpp"
#include "commands/log/reused_storage.hpp"

namespace corvane::cli {

namespace {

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
    // A failure the cursor already recorded is kept; otherwise the reason names the target type,
    // u16 for two-byte fields and u64 for the rest.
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
    // Drops strings left over from a longer earlier list: three old tags and one new leave one.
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

template <auto Member>
bool read_member(RequestEvent& e, JsonCursor& c) {
    return read(e.*Member, c);
}

using P = RequestEventField::Presence;

#define CORVANE_EVENT_FIELD(name, presence) \
    RequestEventField{#name, P::presence, read_member<&RequestEvent::name>},

}  // namespace

// Entries follow the macro order, so entry i is the field with id i.
const std::array<RequestEventField, kEventFieldCount> kRequestEventFields{
    {CORVANE_REQUEST_EVENT_FIELDS(CORVANE_EVENT_FIELD)}};

#undef CORVANE_EVENT_FIELD

}  // namespace corvane::cli
