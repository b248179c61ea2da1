#include <array>
#include <bit>
#include <cstdint>

#include "commands/log/json_cursor.hpp"
#include "commands/log/request_event.hpp"
#include "commands/log/request_event_fields.hpp"

namespace corvane::cli {

namespace {

using Presence = RequestEventField::Presence;
constexpr size_t kFieldCount = std::tuple_size_v<decltype(kRequestEventFields)>;
static_assert(kFieldCount <= 32, "the fields seen are kept in one 32-bit mask");

// The fields by a hash of the key's length, first and last byte, each slot
// in table order: finding a key costs one hash and, for the table's keys,
// one comparison.
class FieldIndex {
public:
    FieldIndex() {
        for (size_t i = 0; i < kFieldCount; ++i) {
            const size_t slot = hash(kRequestEventFields[i].key);
            slots_[slot][sizes_[slot]++] = uint8_t(i);
            if (kRequestEventFields[i].presence == Presence::required) required_ |= uint32_t(1) << i;
        }
    }

    // The fields as bits (field i is bit i): the required ones, and all.
    uint32_t required() const { return required_; }
    static constexpr uint32_t all() { return uint32_t((uint64_t(1) << kFieldCount) - 1); }

    // The field's position in the table, or -1 for an unknown key.
    int find(std::string_view key) const {
        if (key.empty()) return -1;
        const size_t slot = hash(key);
        for (uint8_t k = 0; k < sizes_[slot]; ++k) {
            const uint8_t i = slots_[slot][k];
            const std::string_view known = kRequestEventFields[i].key;
            if (known.size() == key.size() && JsonCursor::same_bytes(known.data(), key.data(), key.size())) return i;
        }
        return -1;
    }

private:
    static constexpr size_t kSlots = 64;

    static size_t hash(std::string_view key) {
        return (key.size() + 2 * static_cast<unsigned char>(key.front()) + static_cast<unsigned char>(key.back())) %
               kSlots;
    }

    std::array<std::array<uint8_t, kFieldCount>, kSlots> slots_{};
    std::array<uint8_t, kSlots> sizes_{};
    uint32_t required_ = 0;
};

// The key order of the events this thread read last: for each field (and
// for the start of the object, at `kFieldCount`) the field whose key came
// next. A server writes its keys in a stable order, so the next key is
// usually found by one comparison, without scanning or hashing it. Only the
// speed depends on it.
struct KeyOrder {
    std::array<uint8_t, kFieldCount + 1> next{};
    constexpr KeyOrder() {
        for (size_t i = 0; i <= kFieldCount; ++i) next[i] = uint8_t(i == kFieldCount ? 0 : i + 1);
    }
};
constinit thread_local KeyOrder t_key_order;

const FieldIndex& field_index() {
    static const FieldIndex index;
    return index;
}

[[gnu::always_inline]] inline bool read_field(JsonCursor& c, RequestEvent& event, size_t i) {
    const RequestEventField& field = kRequestEventFields[i];
    if (field.read(event, c)) return true;
    if (!c.syntax_error()) c.message() += " (field `" + std::string(field.key) + "`)";
    return false;
}

bool read_object(JsonCursor& c, RequestEvent& event) {
    const FieldIndex& index = field_index();
    KeyOrder& order = t_key_order;
    uint32_t seen = 0;
    size_t previous = kFieldCount;  // the start of the object
    int guessed = -1;
    const auto guess_key = [&](std::string_view& key) {
        const size_t next = order.next[previous];
        if (next >= kFieldCount || !c.take_key(kRequestEventFields[next].key)) return false;
        key = kRequestEventFields[next].key;
        guessed = int(next);
        return true;
    };
    const bool ok = c.read_object(guess_key, [&](std::string_view key) {
        const int i = guessed >= 0 ? guessed : index.find(key);
        guessed = -1;
        if (i < 0) return c.skip_value();
        if (seen & (uint32_t(1) << i)) return c.fail("duplicate field `" + std::string(key) + "`");
        seen |= uint32_t(1) << i;
        order.next[previous] = uint8_t(i);
        previous = size_t(i);
        return read_field(c, event, size_t(i));
    });
    if (!ok) return false;
    if (const uint32_t missing = index.required() & ~seen) {
        return c.fail("missing field `" + std::string(kRequestEventFields[std::countr_zero(missing)].key) + "`");
    }
    for (uint32_t absent = index.all() & ~seen; absent != 0; absent &= absent - 1) {
        kRequestEventFields[std::countr_zero(absent)].reset(event);
    }
    return true;
}

// The array form: the values in field order, exactly as many as there are fields.
bool read_array(JsonCursor& c, RequestEvent& event) {
    size_t n = 0;
    const bool ok = c.read_array([&] {
        if (n < kFieldCount) return read_field(c, event, n++);
        ++n;
        return c.skip_value();
    });
    if (!ok) return false;
    if (n != kFieldCount) {
        return c.fail("invalid length " + std::to_string(n) + ", expected struct RequestEvent with " +
                      std::to_string(kFieldCount) + " elements");
    }
    return true;
}

}  // namespace

Result<void> read_request_event(std::string_view data, RequestEvent& event) {
    JsonCursor c(data);
    c.skip_ws();
    bool ok = false;
    switch (c.peek()) {
        case '{': ok = read_object(c, event); break;
        case '[': ok = read_array(c, event); break;
        default: ok = c.invalid_type("struct RequestEvent"); break;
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
