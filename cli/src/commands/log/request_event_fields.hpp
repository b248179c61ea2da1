#pragma once
// The fields of `RequestEvent` in declaration order, each with its key, its
// presence rule, its JSON reader and its JSON writer. The reader, the array
// form and the JSON output all walk this one table.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "commands/log/request_event.hpp"

namespace corvane::cli {

class JsonCursor;

struct RequestEventField {
    enum class Presence { required, optional, defaulted };
    std::string_view key;
    Presence presence;
    // Reads the field from the JSON value at the cursor, reusing the storage
    // the field already holds; false with the reason in the cursor.
    bool (*read)(RequestEvent&, JsonCursor&);
    // Makes the field absent (an optional one) or its default (`bytes_sent`).
    void (*reset)(RequestEvent&);
    // The most bytes `write` can produce for the field of an event.
    size_t (*json_bound)(const RequestEvent&);
    // Writes the field's value as compact JSON (null when absent) at `at`,
    // where room was made; returns the end of what it wrote.
    char* (*write)(char* at, const RequestEvent&);
};

extern const std::array<RequestEventField, 18> kRequestEventFields;

}  // namespace corvane::cli
