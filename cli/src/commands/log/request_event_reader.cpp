#include <array>

#include "commands/log/request_event.hpp"
#include "commands/log/request_event_fields.hpp"
#include "config/engine/json_reader.hpp"

namespace corvane::cli {

namespace {

using config::Value;
using Presence = RequestEventField::Presence;
constexpr size_t kFieldCount = std::tuple_size_v<decltype(kRequestEventFields)>;

Error field_error(const std::string& problem, std::string_view key) {
    return Error(problem + " (field `" + std::string(key) + "`)");
}

Result<RequestEvent> from_object(Value& object) {
    RequestEvent event;
    std::array<bool, kFieldCount> seen{};
    for (config::Member& m : object.members()) {
        for (size_t i = 0; i < kFieldCount; ++i) {
            const RequestEventField& field = kRequestEventFields[i];
            if (field.key != m.key) continue;
            if (seen[i]) return fail("duplicate field `" + m.key + "`");
            seen[i] = true;
            if (auto problem = field.read(event, m.value)) return field_error(*problem, m.key);
            break;
        }
    }
    for (size_t i = 0; i < kFieldCount; ++i) {
        if (!seen[i] && kRequestEventFields[i].presence == Presence::required) {
            return fail("missing field `" + std::string(kRequestEventFields[i].key) + "`");
        }
    }
    return event;
}

Result<RequestEvent> from_array(Value& array) {
    auto& items = array.items();
    if (items.size() != kFieldCount) {
        return fail("invalid length " + std::to_string(items.size()) +
                    ", expected struct RequestEvent with 18 elements");
    }
    RequestEvent event;
    for (size_t i = 0; i < kFieldCount; ++i) {
        const RequestEventField& field = kRequestEventFields[i];
        if (auto problem = field.read(event, items[i])) return field_error(*problem, field.key);
    }
    return event;
}

}  // namespace

Result<RequestEvent> parse_request_event(std::string_view data) {
    auto doc = config::parse_json(data);
    if (!doc) return fail(doc.error().text());
    if (doc->is_table()) return from_object(*doc);
    if (doc->is_array()) return from_array(*doc);
    return fail("invalid type: " + config::describe_found(*doc) + ", expected struct RequestEvent");
}

}  // namespace corvane::cli
