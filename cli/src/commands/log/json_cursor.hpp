#pragma once
// A pull reader over JSON text (RFC 8259) for records read straight from the
// text, without a value tree: the caller asks for the value it expects at the
// current place and the cursor checks the grammar on the way.
//
//   JsonCursor c(text);
//   c.skip_ws();
//   bool ok = c.peek() == '{' && c.read_object([&](std::string_view key) {
//       return key == "name" ? c.read_string(name) : c.skip_value();
//   });
//   if (!ok) error = c.error_text();
//
// Every read starts at the first byte of its value (white space already
// skipped) and returns false on failure, leaving the reason in the cursor.
// Texts are decoded into strings the caller owns, reusing their storage.
// The text is expected to be valid UTF-8; bytes from 0x80 up are copied as
// they are, never interpreted.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "commands/log/json_scan.hpp"

namespace corvane::cli {

class JsonCursor {
  public:
    // Containers nested deeper than this fail with "recursion limit exceeded".
    static constexpr unsigned kMaxDepth = 128;

    explicit JsonCursor(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    // ---- moving ----

    void skip_ws() {
        // One comparison settles the common case, a byte above the space.
        while (p_ != end_ && static_cast<unsigned char>(*p_) <= ' ' &&
               (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) {
            ++p_;
        }
    }
    // The byte at the cursor; '\0' at the end of the text.
    char peek() const { return p_ != end_ ? *p_ : '\0'; }
    bool at_end() const { return p_ == end_; }

    // ---- values ----

    // A string (the cursor at its opening quote), unescaped into `out`.
    bool read_string(std::string& out) {
        const char* start = p_ + 1;
        const char* stop = json_scan::plain_run(start, end_);
        if (stop != end_ && *stop == '"') {
            // Many values keep their length from one record to the next
            // (identifiers, times, host names): those are copied over.
            const size_t n = size_t(stop - start);
            if (n == out.size()) {
                std::memcpy(out.data(), start, n);
            } else {
                out.assign(start, n);
            }
            p_ = stop + 1;
            return true;
        }
        out.assign(start, stop);
        return read_string_rest(out, stop);
    }

    // `null` (the cursor at its "n").
    bool read_null() { return literal("null"); }

    // A JSON integer from 0 to `max`, written without fraction or exponent
    // ("-0" is zero). Otherwise false, with the cursor left at the value: the
    // caller reports what it found (`invalid_integer`), unless the number
    // itself is malformed (leading zeros), which fails at once (`failed()`).
    bool read_uint(uint64_t max, uint64_t& out) {
        const char* q = p_;
        const bool minus = q != end_ && *q == '-';
        q += minus;
        if (q == end_ || *q < '0' || *q > '9' || (minus && *q != '0')) return false;
        uint64_t v = 0;
        size_t digits = 0;
        if (end_ - q >= 8) {
            digits = json_scan::eight_digits(q, v);
            q += digits;
        }
        if (digits == 8 || digits == 0) {  // a long number, or near the end of the text
            for (; q != end_ && *q >= '0' && *q <= '9'; ++q, ++digits) {
                if (__builtin_mul_overflow(v, 10u, &v) ||
                    __builtin_add_overflow(v, uint64_t(*q - '0'), &v)) {
                    return false;
                }
            }
        }
        if (digits > 1 && q[-int(digits)] == '0')
            return fail_syntax("invalid number", q - digits + 2);
        if (v > max || (q != end_ && (*q == '.' || *q == 'e' || *q == 'E'))) return false;
        out = v;
        p_ = q;
        return true;
    }

    // An object (the cursor at "{"): `member(key)` is called for each member
    // with the cursor at its value and must read or skip that value. `key`
    // stays valid until the cursor reads the next key.
    template <class Member>
    bool read_object(Member&& member) {
        return read_object([](std::string_view&) { return false; }, member);
    }
    // As above, for objects whose keys mostly come in an order the caller
    // can guess: `guess_key(key)` is called at each key first and may take
    // the key and its colon with `take_key`, setting `key`; otherwise the
    // key is scanned.
    template <class GuessKey, class Member>
    bool read_object(GuessKey&& guess_key, Member&& member);

    // At a key: when the text holds exactly the plain key `expected` (no
    // escapes in it) followed at once by the colon, steps over both and
    // returns true.
    bool take_key(std::string_view expected) {
        const size_t n = expected.size();
        if (size_t(end_ - p_) < n + 3 || p_[n + 1] != '"' || p_[n + 2] != ':' ||
            !json_scan::same_bytes(p_ + 1, expected.data(), n)) {
            return false;
        }
        p_ += n + 3;
        return true;
    }

    // An array (the cursor at "["): `element()` is called for each element
    // with the cursor at it and must read or skip it.
    template <class Element>
    bool read_array(Element&& element);

    // Any value, checked and dropped, nesting limit included.
    bool skip_value();

    // ---- failing ----

    // A problem with the content (a value of the wrong kind, a missing
    // field, ...): reported without a position.
    bool fail(std::string problem);
    // "invalid type: {found}, expected {expected}", describing the value at
    // the cursor ("integer `5`", "string \"x\"", "sequence", "map", "null").
    bool invalid_type(std::string_view expected);
    // As `invalid_type`, but "invalid value: ..." when an integer was found
    // (one outside the expected range).
    bool invalid_integer(std::string_view expected);

    bool failed() const { return failed_; }
    // The failure was in the grammar of the text (it carries a position).
    bool syntax_error() const { return error_at_ != nullptr; }
    // The failure's message, to which the caller may add context.
    std::string& message() { return error_; }
    // The message, followed by " at line L column C" for a grammar error.
    std::string error_text() const;

    // A grammar error found after the bytes up to `consumed` were read.
    bool fail_syntax(std::string_view message, const char* consumed);
    // Anything but the end of the text at the cursor: "trailing characters".
    bool expect_end() { return p_ == end_ || fail_syntax("trailing characters", p_ + 1); }

  private:
    bool read_string_rest(std::string& out, const char* at);
    bool read_key(std::string_view& key) {
        const char* start = p_ + 1;
        const char* stop = json_scan::plain_run(start, end_);
        if (stop != end_ && *stop == '"') {
            key = std::string_view(start, size_t(stop - start));
            p_ = stop + 1;
            return true;
        }
        return read_escaped_key(key, stop);
    }
    bool read_escaped_key(std::string_view& key, const char* at);
    bool literal(std::string_view word);
    bool enter() {
        return ++depth_ <= kMaxDepth || fail_syntax("recursion limit exceeded", p_ + 1);
    }
    bool describe_found(std::string& found, bool& integer);
    // Compact JSON after a member or an element: a comma and at once the
    // next one (not white space, not the closing bracket); steps over the comma.
    bool next_follows(char close) {
        if (end_ - p_ < 2 || p_[0] != ',' || static_cast<unsigned char>(p_[1]) <= ' ' ||
            p_[1] == close)
            return false;
        ++p_;
        return true;
    }
    // After a member or an element: white space, then either the closing
    // bracket (the cursor left on it) or a comma and the next value (the
    // cursor left at that value).
    bool at_value_end(char close, const char* eof);

    const char* begin_;
    const char* p_;
    const char* end_;
    unsigned depth_ = 0;
    std::string key_;      // a key that needed unescaping
    std::string skipped_;  // the text of a skipped string
    std::string error_;
    const char* error_at_ = nullptr;
    bool failed_ = false;
};

template <class GuessKey, class Member>
bool JsonCursor::read_object(GuessKey&& guess_key, Member&& member) {
    if (!enter()) return false;
    ++p_;
    skip_ws();
    if (p_ == end_) return fail_syntax("EOF while parsing an object", end_);
    if (*p_ != '}') {
        for (;;) {
            if (*p_ != '"') return fail_syntax("key must be a string", p_ + 1);
            std::string_view key;
            if (!guess_key(key)) {
                if (!read_key(key)) return false;
                if (p_ == end_ || *p_ != ':') {
                    skip_ws();
                    if (p_ == end_) return fail_syntax("EOF while parsing an object", end_);
                    if (*p_ != ':') return fail_syntax("expected `:`", p_ + 1);
                }
                ++p_;
            }
            skip_ws();
            if (p_ == end_) return fail_syntax("EOF while parsing a value", end_);
            if (!member(key)) return false;
            if (next_follows('}')) continue;
            if (!at_value_end('}', "EOF while parsing an object")) return false;
            if (*p_ == '}') break;
        }
    }
    ++p_;
    --depth_;
    return true;
}

template <class Element>
bool JsonCursor::read_array(Element&& element) {
    if (!enter()) return false;
    ++p_;
    skip_ws();
    if (p_ == end_) return fail_syntax("EOF while parsing a list", end_);
    if (*p_ != ']') {
        for (;;) {
            if (!element()) return false;
            if (next_follows(']')) continue;
            if (!at_value_end(']', "EOF while parsing a list")) return false;
            if (*p_ == ']') break;
        }
    }
    ++p_;
    --depth_;
    return true;
}

}  // namespace corvane::cli
