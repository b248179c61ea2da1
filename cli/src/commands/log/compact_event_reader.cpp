#include "commands/log/compact_event_reader.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "commands/log/json_cursor.hpp"
#include "commands/log/request_event_field_index.hpp"
#include "commands/log/request_event_fields.hpp"

namespace corvane::cli {

namespace {

// One pass over the text, written for the record's own field types: no
// callbacks, no error texts, a plain `false` wherever the text leaves the
// expected shape.
class CompactEventReader {
public:
    explicit CompactEventReader(std::string_view data) : p_(data.data()), end_(data.data() + data.size()) {}

    bool read(RequestEvent& event) {
        if (!take('{')) return false;
        uint32_t seen = 0;
        for (;;) {
            const int i = key();
            if (i < 0) return false;
            const uint32_t bit = uint32_t(1) << i;
            if (seen & bit) return false;  // repeated: the general reader refuses it
            seen |= bit;
            if (!field(event, RequestEventFieldId(i))) return false;
            if (take(',')) continue;
            if (take('}')) break;
            return false;
        }
        const RequestEventFieldIndex& index = RequestEventFieldIndex::get();
        if (p_ != end_ || (index.required() & ~seen) != 0) return false;
        for (uint32_t absent = index.all() & ~seen; absent != 0; absent &= absent - 1) {
            kRequestEventFields[std::countr_zero(absent)].reset(event);
        }
        return true;
    }

private:
    bool take(char ch) {
        if (p_ == end_ || *p_ != ch) return false;
        ++p_;
        return true;
    }

    // A string without escapes or control characters (the cursor at its
    // opening quote): its content, the cursor moved past it.
    bool plain_string(std::string_view& text) {
        if (p_ == end_ || *p_ != '"') return false;
        const char* start = p_ + 1;
        const char* stop = JsonCursor::plain_run(start, end_);
        if (stop == end_ || *stop != '"') return false;
        text = std::string_view(start, size_t(stop - start));
        p_ = stop + 1;
        return true;
    }

    // A key and its colon: the field's position, -1 for anything else.
    int key() {
        std::string_view name;
        if (!plain_string(name) || !take(':')) return -1;
        const RequestEventFieldIndex& index = RequestEventFieldIndex::get();
        return end_ - name.data() >= 8 ? index.find_readable(name) : index.find(name);
    }

    // The field's value, by the field's type.
    bool field(RequestEvent& event, RequestEventFieldId id) {
        switch (id) {
#define CORVANE_COMPACT_READ(name, presence) \
    case kEventField_##name: return value(event.name);
            CORVANE_REQUEST_EVENT_FIELDS(CORVANE_COMPACT_READ)
#undef CORVANE_COMPACT_READ
            default: return false;
        }
    }

    // Values of unchanged length are copied over the old bytes.
    bool value(std::string& out) {
        std::string_view text;
        if (!plain_string(text)) return false;
        if (text.size() == out.size()) {
            std::memcpy(out.data(), text.data(), text.size());
        } else {
            out.assign(text);
        }
        return true;
    }

    // Up to seven digits, no leading zero, ended by the next member or the
    // end of the object (so no fraction, exponent or sign).
    template <class Int>
        requires std::is_unsigned_v<Int>
    bool value(Int& out) {
        const char* q = p_;
        uint64_t v = 0;
        size_t digits = 0;
        if (end_ - q >= 8) {
            digits = JsonCursor::eight_digits(q, v);
            if (digits == 8) return false;
        } else {
            for (; q + digits != end_ && q[digits] >= '0' && q[digits] <= '9'; ++digits) {
                v = v * 10 + uint64_t(q[digits] - '0');
            }
        }
        if (digits == 0 || (digits > 1 && *q == '0') || v > std::numeric_limits<Int>::max()) return false;
        q += digits;
        if (q == end_ || (*q != ',' && *q != '}')) return false;
        out = Int(v);
        p_ = q;
        return true;
    }

    // Texts of the list are overwritten in place.
    bool value(std::vector<std::string>& out) {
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
    bool value(HeaderMap& out) {
        if (!take('{')) return false;
        out.clear();
        if (take('}')) return true;
        do {
            std::string_view name;
            if (!plain_string(name) || !take(':')) return false;
            auto at = out.lower_bound(name);
            if (at == out.end() || at->first != name) at = out.emplace_hint(at, std::string(name), std::string());
            if (!value(at->second)) return false;
        } while (take(','));
        return take('}');
    }

    // An optional field: null reads as absent.
    template <class T>
    bool value(std::optional<T>& out) {
        if (p_ != end_ && *p_ == 'n') {
            if (end_ - p_ < 4 || std::memcmp(p_, "null", 4) != 0) return false;
            p_ += 4;
            out.reset();
            return true;
        }
        if (!out) out.emplace();
        return value(*out);
    }

    const char* p_;
    const char* end_;
};

}  // namespace

bool read_compact_request_event(std::string_view data, RequestEvent& event) {
    return CompactEventReader(data).read(event);
}

}  // namespace corvane::cli
