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
    // Appends the field's value as compact JSON (null when absent).
    void (*write)(std::string&, const RequestEvent&);
};

extern const std::array<RequestEventField, 18> kRequestEventFields;

// Appends `text` as a JSON string. Besides what JSON requires, DEL, the C1
// controls and the bidirectional formatting characters are written as \u
// escapes: the same value, but safe to show on a terminal.
void append_json_string(std::string& out, std::string_view text);

}  // namespace corvane::cli
