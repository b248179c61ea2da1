#include "commands/log/request_event_json.hpp"

#include <array>

#include "commands/log/json_out.hpp"
#include "commands/log/request_event_fields.hpp"

namespace corvane::cli {

namespace {

// What goes before each field's value: `{"request_id":`, `,"timestamp":`, ...
const std::array<std::string, kRequestEventFields.size()>& field_prefixes() {
    static const auto prefixes = [] {
        std::array<std::string, kRequestEventFields.size()> p;
        for (size_t i = 0; i < p.size(); ++i) {
            p[i] = (i == 0 ? "{\"" : ",\"") + std::string(kRequestEventFields[i].key) + "\":";
        }
        return p;
    }();
    return prefixes;
}

}  // namespace

void append_request_event_json(std::string& out, const RequestEvent& event) {
    const auto& prefixes = field_prefixes();
    size_t room = 1;
    for (size_t i = 0; i < kRequestEventFields.size(); ++i) {
        room += prefixes[i].size() + kRequestEventFields[i].json_bound(event);
    }
    // The record is written into a scratch area of this thread that only ever
    // grows, then appended whole: no checks and no zero-filling per byte.
    thread_local std::string scratch;
    if (scratch.size() < room) scratch.resize(room);
    char* const start = scratch.data();
    char* at = start;
    for (size_t i = 0; i < kRequestEventFields.size(); ++i) {
        at = json_out::write_raw(at, prefixes[i]);
        at = kRequestEventFields[i].write(at, event);
    }
    *at++ = '}';
    out.append(start, size_t(at - start));
}

}  // namespace corvane::cli
