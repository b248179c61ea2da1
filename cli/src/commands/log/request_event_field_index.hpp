#pragma once
// Finding a field of `RequestEvent` by its JSON key, for the event readers.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "commands/log/json_cursor.hpp"
#include "commands/log/request_event_fields.hpp"
#include "commands/log/reused_storage.hpp"

namespace corvane::cli {

static_assert(kEventFieldCount <= 32, "the fields seen are kept in one 32-bit mask");

// The fields by a perfect hash of the key's length and first eight bytes
// (no two keys share both): finding a key costs a multiplication, one table
// read and one comparison, with no branch that depends on which key it is.
class RequestEventFieldIndex {
  public:
    // Finds the hash multiplier for the keys of `kRequestEventFields`.
    RequestEventFieldIndex();

    // The one index, built on first use.
    static const RequestEventFieldIndex& get() {
        static const RequestEventFieldIndex index;
        return index;
    }

    // The fields as bits (field i is bit i): the required ones, and all.
    uint32_t required() const { return required_; }
    static constexpr uint32_t all() { return uint32_t((uint64_t(1) << kEventFieldCount) - 1); }

    // The field's position in the table, or -1 for an unknown key.
    int find(std::string_view key) const {
        uint64_t head = 0;
        std::memcpy(&head, key.data(), std::min<size_t>(key.size(), 8));
        return find(key, head);
    }

    // As above, for a key with at least eight readable bytes at its start
    // (the text after a short key): no copy of a key's length.
    int find_readable(std::string_view key) const {
        uint64_t head;
        std::memcpy(&head, key.data(), 8);
        if (key.size() < 8) head &= (uint64_t(1) << (8 * key.size())) - 1;
        return find(key, head);
    }

  private:
    static constexpr size_t kSlotBits = 6;
    static constexpr uint8_t kEmpty = 0xFF;

    size_t hash(uint64_t head, size_t size) const {
        return size_t(((head ^ size) * multiplier_) >> (64 - kSlotBits));
    }

    // `head`: the key's first eight bytes, zeros after a shorter key.
    int find(std::string_view key, uint64_t head) const {
        const uint8_t i = slots_[hash(head, key.size())];
        if (i == kEmpty || heads_[i] != head) return -1;
        const std::string_view known = kRequestEventFields[i].key;
        if (known.size() != key.size()) return -1;
        if (key.size() > 8 &&
            !json_scan::same_bytes(known.data() + 8, key.data() + 8, key.size() - 8))
            return -1;
        return i;
    }

    std::array<uint64_t, kEventFieldCount> heads_{};
    std::array<uint8_t, size_t(1) << kSlotBits> slots_{};
    uint64_t multiplier_ = 0;
    uint32_t required_ = 0;
};

// Resets the fields not in `seen` (field i is bit i), from the last to the
// first: absent optionals park their storage on a per-thread stack, so the
// next event's fields, filled from the first to the last, take back their
// own (the same header names, for instance).
// A switch, not a call through a table: most of these find the field
// absent already and cost a test.
inline void reset_absent_fields(RequestEvent& event, uint32_t seen) {
    for (uint32_t absent = RequestEventFieldIndex::all() & ~seen; absent != 0;) {
        const int i = 31 - std::countl_zero(absent);
        switch (RequestEventFieldId(i)) {
#define CORVANE_RESET_FIELD(name, presence) \
    case kEventField_##name:                \
        reset_field(event.name);            \
        break;
            CORVANE_REQUEST_EVENT_FIELDS(CORVANE_RESET_FIELD)
#undef CORVANE_RESET_FIELD
            default:
                break;
        }
        absent &= ~(uint32_t(1) << i);
    }
}

// The key order of the events this thread read last: for each field (and
// for the start of the object, at `kEventFieldCount`) the field whose key
// came next. A server writes its keys in a stable order, so the next key is
// usually found by one comparison, without scanning or hashing it. Only the
// readers' speed depends on it.
struct RequestEventKeyOrder {
    std::array<uint8_t, kEventFieldCount + 1> next{};
    // Every entry is a field (the last one's successor the first), so a
    // guess needs no range check.
    constexpr RequestEventKeyOrder() {
        for (size_t i = 0; i <= kEventFieldCount; ++i)
            next[i] = uint8_t((i + 1) % kEventFieldCount);
    }
};
inline constinit thread_local RequestEventKeyOrder t_request_event_key_order;

}  // namespace corvane::cli
