#include "commands/log/compact_event_reader.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "commands/log/json_cursor.hpp"
#include "commands/log/request_event_field_index.hpp"
#include "commands/log/request_event_fields.hpp"
#include "commands/log/reused_storage.hpp"

namespace corvane::cli {

namespace {

// The key of each field with its quotes and colon, as compact JSON writes
// it, for a comparison of 32 bytes at once.
struct KeyPattern {
    alignas(16) char bytes[32] = {};
    uint32_t mask = 0;  // bit i: byte i belongs to the pattern
    uint8_t size = 0;
};

constexpr KeyPattern key_pattern(std::string_view key) {
    KeyPattern k;
    k.size = uint8_t(key.size() + 3);
    k.bytes[0] = '"';
    for (size_t i = 0; i < key.size(); ++i) k.bytes[i + 1] = key[i];
    k.bytes[key.size() + 1] = '"';
    k.bytes[key.size() + 2] = ':';
    k.mask = uint32_t((uint64_t(1) << k.size) - 1);
    return k;
}

constexpr std::array<KeyPattern, kEventFieldCount> kKeyPatterns{{
#define CORVANE_KEY_PATTERN(name, presence) key_pattern(#name),
    CORVANE_REQUEST_EVENT_FIELDS(CORVANE_KEY_PATTERN)
#undef CORVANE_KEY_PATTERN
}};
static_assert(std::ranges::all_of(kKeyPatterns, [](const KeyPattern& k) { return k.size <= 32; }),
              "every key fits the comparison with its quotes and colon");

// One pass over the text, written for the record's own field types: no
// callbacks, no error texts, a plain `false` wherever the text leaves the
// expected shape.
class CompactEventReader {
  public:
    explicit CompactEventReader(std::string_view data)
        : p_(data.data()), end_(data.data() + data.size()) {}

    [[gnu::always_inline]] bool read(RequestEvent& event) {
        if (!take('{')) return false;
        RequestEventKeyOrder& order = t_request_event_key_order;
        size_t previous = kEventFieldCount;  // the start of the object
        uint32_t seen = 0;
        for (;;) {
            const int i = key(order, order.next[previous]);
            if (i < 0) return false;
            order.next[previous] = uint8_t(i);
            previous = size_t(i);
            const uint32_t bit = uint32_t(1) << i;
            if (seen & bit) return false;  // repeated: the general reader refuses it
            seen |= bit;
            if (!field(event, RequestEventFieldId(i))) return false;
            if (take(',')) continue;
            if (take('}')) break;
            return false;
        }
        const RequestEventFieldIndex& index = RequestEventFieldIndex::get();
        if ((index.required() & ~seen) != 0) return false;
        reset_absent_fields(event, seen);
        return true;
    }

    // Where the reader stands (after the object, once `read` succeeded).
    const char* position() const { return p_; }

  private:
    [[gnu::always_inline]] bool take(char ch) {
        if (p_ == end_ || *p_ != ch) return false;
        ++p_;
        return true;
    }

    // A string without escapes or control characters (the cursor at its
    // opening quote): its content, the cursor moved past it.
    [[gnu::always_inline]] bool plain_string(std::string_view& text) {
        if (p_ == end_ || *p_ != '"') return false;
        const char* start = p_ + 1;
        const char* stop = json_scan::plain_run(start, end_);
        if (stop == end_ || *stop != '"') return false;
        text = std::string_view(start, size_t(stop - start));
        p_ = stop + 1;
        return true;
    }

    // A key and its colon: the field's position, -1 for anything else.
    // The key `guess` is tried first, then the one that came after it last
    // time (for when an optional field is missing), each by one comparison.
    [[gnu::always_inline]] int key(const RequestEventKeyOrder& order, uint8_t guess) {
        if (at_key(guess)) return guess;
        if (at_key(order.next[guess])) return order.next[guess];
        return scanned_key();
    }

    // At the compact key of field `i`: steps over it.
    [[gnu::always_inline]] bool at_key(uint8_t i) {
#if defined(__SSE2__)
        if (end_ - p_ < 32) return false;
        const KeyPattern& k = kKeyPatterns[i];
        auto equal = [&](size_t at) {
            const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + at));
            const __m128i want = _mm_load_si128(reinterpret_cast<const __m128i*>(k.bytes + at));
            return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(text, want)));
        };
        uint32_t same = equal(0);
        if (k.size > 16) same |= equal(16) << 16;  // the few long keys
        if ((same & k.mask) != k.mask) return false;
        p_ += k.size;
        return true;
#else
        (void)i;
        return false;
#endif
    }

    // A key found by scanning it and looking it up.
    int scanned_key() {
        std::string_view name;
        if (!plain_string(name) || !take(':')) return -1;
        const RequestEventFieldIndex& index = RequestEventFieldIndex::get();
        return end_ - name.data() >= 8 ? index.find_readable(name) : index.find(name);
    }

    // The field's value, by the field's type.
    [[gnu::always_inline]] bool field(RequestEvent& event, RequestEventFieldId id) {
        switch (id) {
#define CORVANE_COMPACT_READ(name, presence) \
    case kEventField_##name:                 \
        return value(event.name);
            CORVANE_REQUEST_EVENT_FIELDS(CORVANE_COMPACT_READ)
#undef CORVANE_COMPACT_READ
            default:
                __builtin_unreachable();  // ids come from the field table
        }
    }

    // A text no longer than the field's last value is copied over the old
    // bytes, without a library call for the short texts most values are.
    [[gnu::always_inline]] bool value(std::string& out) {
        std::string_view text;
        if (!plain_string(text)) return false;
        if (text.size() > out.size()) {
            out.assign(text);
        } else {
            out.erase(text.size());  // shortened in place
            copy_bytes(out.data(), text.data(), text.size());
        }
        return true;
    }

    // `n` bytes from `from` to `to`, short runs by two overlapping moves of
    // the largest width that fits.
    [[gnu::always_inline]] static void copy_bytes(char* to, const char* from, size_t n) {
        auto two_moves = [&]<size_t W>() {
            char head[W], tail[W];
            std::memcpy(head, from, W);
            std::memcpy(tail, from + n - W, W);
            std::memcpy(to, head, W);
            std::memcpy(to + n - W, tail, W);
        };
        if (n > 32) {
            std::memcpy(to, from, n);
        } else if (n >= 16) {
            two_moves.template operator()<16>();
        } else if (n >= 8) {
            two_moves.template operator()<8>();
        } else if (n >= 4) {
            two_moves.template operator()<4>();
        } else if (n != 0) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
    }

    // Up to seven digits, no leading zero, ended by the next member or the
    // end of the object (so no fraction, exponent or sign).
    template <class Int>
    requires std::is_unsigned_v<Int>
    [[gnu::always_inline]] bool value(Int& out) {
        const char* q = p_;
        uint64_t v = 0;
        size_t digits = 0;
        if (end_ - q >= 8) {
            digits = json_scan::eight_digits(q, v);
            if (digits == 8) return false;
        } else {
            for (; q + digits != end_ && q[digits] >= '0' && q[digits] <= '9'; ++digits) {
                v = v * 10 + uint64_t(q[digits] - '0');
            }
        }
        if (digits == 0 || (digits > 1 && *q == '0') || v > std::numeric_limits<Int>::max())
            return false;
        q += digits;
        if (q == end_ || (*q != ',' && *q != '}')) return false;
        out = Int(v);
        p_ = q;
        return true;
    }

    // Lists and maps, less common than texts and numbers, are read out of
    // line by a copy of the reader: the main loop's cursor never has its
    // address taken, so it stays in a register however many bytes the
    // loop writes.
    [[gnu::always_inline]] bool value(std::vector<std::string>& out) {
        return by_copy(&CompactEventReader::list, out);
    }
    [[gnu::always_inline]] bool value(HeaderMap& out) {
        return by_copy(&CompactEventReader::map, out);
    }

    template <class T>
    [[gnu::always_inline]] bool by_copy(bool (CompactEventReader::*read)(T&), T& out) {
        CompactEventReader copy(*this);
        if (!(copy.*read)(out)) return false;
        p_ = copy.p_;
        return true;
    }

    // Texts of the list are overwritten in place.
    [[gnu::noinline]] bool list(std::vector<std::string>& out) {
        if (!take('[')) return false;
        size_t n = 0;
        if (!take(']')) {
            do {
                if (n == out.size()) out.emplace_back();
                if (!value(out[n++])) return false;
            } while (take(','));
            if (!take(']')) return false;
        }
        out.resize(n);
        return true;
    }

    // A name given twice keeps its last value.
    [[gnu::noinline]] bool map(HeaderMap& out) {
        if (!take('{')) return false;
        HeaderMapRefill refill(out);
        if (take('}')) return true;
        do {
            std::string_view name;
            if (!plain_string(name) || !take(':') || !value(refill.value_of(name))) return false;
        } while (take(','));
        return take('}');
    }

    // An optional field: null reads as absent.
    template <class T>
    [[gnu::always_inline]] bool value(std::optional<T>& out) {
        if (p_ != end_ && *p_ == 'n') {
            if (end_ - p_ < 4 || std::memcmp(p_, "null", 4) != 0) return false;
            p_ += 4;
            park(out);
            return true;
        }
        return value(make_present(out));
    }

    const char* p_;
    const char* end_;
};

}  // namespace

bool read_compact_request_event(std::string_view data, RequestEvent& event) {
    CompactEventReader reader(data);
    return reader.read(event) && reader.position() == data.data() + data.size();
}

size_t read_leading_compact_request_event(std::string_view text, RequestEvent& event) {
    CompactEventReader reader(text);
    return reader.read(event) ? size_t(reader.position() - text.data()) : 0;
}

}  // namespace corvane::cli
