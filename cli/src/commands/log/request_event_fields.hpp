#pragma once
// The fields of `RequestEvent` in declaration order, each with its key, its
// presence rule and its JSON reader. The reader and the array form walk this
// one table; the JSON output is written from the list below.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/log/request_event.hpp"

// The fields of `RequestEvent` in declaration order, each with its presence
// rule (required, optional, defaulted): the one list the field table below,
// the readers' switches over the fields and the JSON output are made from.
#define CORVANE_REQUEST_EVENT_FIELDS(X) \
    X(request_id, required)             \
    X(timestamp, required)              \
    X(method, required)                 \
    X(path, required)                   \
    X(query, optional)                  \
    X(host, required)                   \
    X(client_ip, required)              \
    X(status, required)                 \
    X(duration_ms, required)            \
    X(cache_status, required)           \
    X(cache_age, optional)              \
    X(cache_ttl, optional)              \
    X(cache_tags, optional)             \
    X(backend, optional)                \
    X(backend_duration_ms, optional)    \
    X(bytes_sent, defaulted)            \
    X(request_headers, optional)        \
    X(response_headers, optional)

namespace corvane::cli {

class JsonCursor;

// The position of each field in the table, for switches over the fields.
enum RequestEventFieldId : uint8_t {
#define CORVANE_EVENT_FIELD_ID(name, presence) kEventField_##name,
    CORVANE_REQUEST_EVENT_FIELDS(CORVANE_EVENT_FIELD_ID)
#undef CORVANE_EVENT_FIELD_ID
        kEventFieldCount
};

struct RequestEventField {
    enum class Presence { required, optional, defaulted };
    std::string_view key;
    Presence presence;
    // Reads the field from the JSON value at the cursor, reusing the storage
    // the field already holds; false with the reason in the cursor.
    bool (*read)(RequestEvent&, JsonCursor&);
};

extern const std::array<RequestEventField, kEventFieldCount> kRequestEventFields;

}  // namespace corvane::cli
