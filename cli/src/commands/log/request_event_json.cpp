#include "commands/log/request_event_json.hpp"

#include <type_traits>

#include "commands/log/json_out.hpp"
#include "commands/log/request_event_fields.hpp"

namespace corvane::cli {

namespace {

size_t bound(const std::string& s) { return json_out::string_bound(s); }
char* write(char* at, const std::string& s) { return json_out::write_string(at, s); }

template <class Int>
requires std::is_unsigned_v<Int> size_t bound(Int) { return json_out::kUintBound; }
template <class Int>
requires std::is_unsigned_v<Int>
char* write(char* at, Int n) { return json_out::write_uint(at, n); }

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

// What goes before a field's value: `,"timestamp":` and so on (the record's
// first one has its comma turned into the opening brace).
#define CORVANE_JSON_KEY(name) ",\"" #name "\":"

}  // namespace

void append_request_event_json(std::string& out, const RequestEvent& event) {
    // Every field written in turn, straight from the one list of fields:
    // the keys are constants copied with a few moves, the values written by
    // the overload for their type, without a call through a table.
    size_t room = 1;
#define CORVANE_JSON_BOUND(name, presence) \
    room += sizeof(CORVANE_JSON_KEY(name)) - 1 + bound(event.name);
    CORVANE_REQUEST_EVENT_FIELDS(CORVANE_JSON_BOUND)
#undef CORVANE_JSON_BOUND
    raw_out::append_record(out, room, [&](char* const start) {
        char* at = start;
#define CORVANE_JSON_WRITE(name, presence)                \
    at = json_out::write_raw(at, CORVANE_JSON_KEY(name)); \
    at = write(at, event.name);
        CORVANE_REQUEST_EVENT_FIELDS(CORVANE_JSON_WRITE)
#undef CORVANE_JSON_WRITE
        *start = '{';
        *at++ = '}';
        return at;
    });
}

#undef CORVANE_JSON_KEY

}  // namespace corvane::cli
