/*
 * Reads one request event from JSON text into a caller's RequestEvent. A compact fast reader is
 * tried first. Otherwise a JsonCursor walks either an object of named members or an array of
 * values in field order, and each value goes to its entry in kRequestEventFields. The object path
 * guesses each next key from an order learned on earlier objects. It tracks seen fields in a bit
 * mask, and resets the fields that were left out.
 */
#include <array>
#include <bit>
#include <cstdint>

#include "commands/log/compact_event_reader.hpp"
#include "commands/log/json_cursor.hpp"
#include "commands/log/request_event.hpp"
#include "commands/log/request_event_field_index.hpp"
#include "commands/log/request_event_fields.hpp"

namespace corvane::cli {

namespace {

constexpr size_t kFieldCount = kEventFieldCount;

// Type and value errors get the field's key appended. A syntax error's text already carries its
// own position and is left as it is.
[[gnu::always_inline]] inline bool read_field(JsonCursor& c, RequestEvent& event, size_t i) {
    const RequestEventField& field = kRequestEventFields[i];
    if (field.read(event, c)) return true;
    if (!c.syntax_error()) c.message() += " (field `" + std::string(field.key) + "`)";
    return false;
}

bool read_object(JsonCursor& c, RequestEvent& event) {
    const RequestEventFieldIndex& index = RequestEventFieldIndex::get();
    RequestEventKeyOrder& order = t_request_event_key_order;
    uint32_t seen = 0;
    // order.next has one slot past the last field, which holds the key that usually opens an
    // object.
    size_t previous = kFieldCount;  // the start of the object
    int guessed = -1;
    // Tries only the key that followed `previous` in an earlier object. On a match, the value
    // callback uses `guessed` instead of looking the key up.
    const auto guess_key = [&](std::string_view& key) {
        const size_t next = order.next[previous];
        if (!c.take_key(kRequestEventFields[next].key)) return false;
        key = kRequestEventFields[next].key;
        guessed = int(next);
        return true;
    };
    const bool ok = c.read_object(guess_key, [&](std::string_view key) {
        const int i = guessed >= 0 ? guessed : index.find(key);
        // Cleared at once, so a stale guess never applies to a later key that had to be looked up.
        guessed = -1;
        // Unknown keys are skipped and leave `previous` and the learned order unchanged.
        if (i < 0) return c.skip_value();
        if (seen & (uint32_t(1) << i)) return c.fail("duplicate field `" + std::string(key) + "`");
        seen |= uint32_t(1) << i;
        order.next[previous] = uint8_t(i);
        previous = size_t(i);
        return read_field(c, event, size_t(i));
    });
    if (!ok) return false;
    // countr_zero picks the lowest-numbered missing field. With host (slot 5 of the array form)
    // missing, the text is "missing field `host`".
    if (const uint32_t missing = index.required() & ~seen) {
        return c.fail("missing field `" +
                      std::string(kRequestEventFields[std::countr_zero(missing)].key) + "`");
    }
    // The record may hold an earlier event, so every field absent here is reset.
    reset_absent_fields(event, seen);
    return true;
}

// The array form: the values in field order, exactly as many as there are fields.
bool read_array(JsonCursor& c, RequestEvent& event) {
    size_t n = 0;
    const bool ok = c.read_array([&] {
        // Values past the field count are still skipped and counted, so a 19-element array reports
        // "invalid length 19".
        if (n < kFieldCount) return read_field(c, event, n++);
        ++n;
        return c.skip_value();
    });
    if (!ok) return false;
    if (n != kFieldCount) {
        return c.fail("invalid length " + std::to_string(n) +
                      ", expected struct RequestEvent with " + std::to_string(kFieldCount) +
                      " elements");
    }
    return true;
}

}  // namespace

Result<void> read_request_event(std::string_view data, RequestEvent& event) {
    if (read_compact_request_event(data, event)) return {};
    JsonCursor c(data);
    c.skip_ws();
    bool ok = false;
    switch (c.peek()) {
        case '{':
            ok = read_object(c, event);
            break;
        case '[':
            ok = read_array(c, event);
            break;
        default:
            ok = c.invalid_type("struct RequestEvent");
            break;
    }
    if (ok) {
        c.skip_ws();
        ok = c.expect_end();
    }
    if (!ok) return fail(c.error_text());
    return {};
}

Result<RequestEvent> parse_request_event(std::string_view data) {
    RequestEvent event;
    auto read = read_request_event(data, event);
    if (!read) return std::move(read).error();
    return event;
}

}  // namespace corvane::cli
