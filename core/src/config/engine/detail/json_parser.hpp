#pragma once
// The JSON reader's parser (config/engine/json_reader.hpp), shared by the two
// ways the engine reads JSON text: whole documents into a value tree
// (`parse_json`), and records read while their text is parsed
// (`read_json_streamed` in config/engine/record.hpp), which walks objects and
// arrays member by member, builds a tree only for the values it keeps and
// passes over the others (`skip`) without building anything.
// Nothing outside the engine names it.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "config/engine/json_reader.hpp"
#include "util/json_text.hpp"
#include "util/utf8.hpp"

namespace corvane::config::detail {

class JsonParser {
  public:
    JsonParser(std::string_view text, const JsonOptions& options) : t_(text), opt_(options) {}

    bool parse_document(Value& out) {
        if (!begin_document()) return false;
        if (!parse_value(out)) return false;
        return end_document();
    }

    // A document read piece by piece: `begin_document`, one value read with
    // `value`, `object` or `array`, then `end_document`.
    bool begin_document() {
        skip_ws();
        if (i_ >= t_.size()) return fail_consumed("EOF while parsing a value", i_);
        return true;
    }
    // Only white space may follow the document's value.
    bool end_document() {
        skip_ws();
        if (i_ < t_.size()) return fail_consumed("trailing characters", i_ + 1);
        return true;
    }

    // The byte that starts the next value (white space skipped).
    char peek() {
        skip_ws();
        return i_ < t_.size() ? t_[i_] : '\0';
    }
    // The next value, whole.
    bool value(Value& out) {
        skip_ws();
        if (i_ >= t_.size()) return fail_consumed("EOF while parsing a value", t_.size());
        return parse_value(out);
    }
    // The next value passed over: checked as `value` checks it (the same
    // errors at the same positions, the same depth limit) but nothing is
    // built, so a value of any size costs no memory. `pos` and `end` get the
    // positions of its first and last byte.
    bool skip(Position& pos, Position& end) {
        skip_ws();
        if (i_ >= t_.size()) return fail_consumed("EOF while parsing a value", t_.size());
        pos = at(i_);
        Value unused;
        if (!parse_value<false>(unused)) return false;
        end = at(i_ - 1);
        return true;
    }

    // The object at the next byte (which must be `{`), member by member:
    // `member(std::string& key, Position key_pos, Position key_end)` is called
    // with the parser at the member's value and must read that value (or
    // fail). `pos` and `end` get the positions of the braces.
    template <class Member>
    bool object(Position& pos, Position& end, Member&& member) {
        skip_ws();
        bool trailing_comma = false;
        return parse_container(pos, end, trailing_comma, '}', "EOF while parsing an object",
                               "expected `,` or `}`", [&] {
                                   std::string key;
                                   Position key_pos, key_end;
                                   if (!parse_key<true>(key, key_pos, key_end)) return false;
                                   return bool(member(key, key_pos, key_end));
                               });
    }
    // The array at the next byte (which must be `[`), item by item: `item()`
    // is called with the parser at each item and must read it (or fail).
    template <class Item>
    bool array(Position& pos, Position& end, Item&& item) {
        skip_ws();
        bool trailing_comma = false;
        return parse_container(pos, end, trailing_comma, ']', "EOF while parsing a list",
                               "expected `,` or `]`", [&] { return bool(item()); });
    }

    bool failed() const { return failed_; }
    ReadError take_error() { return std::move(err_); }

  private:
    // Position of the byte at index `i` (1-based line and column).
    Position at(size_t i) const { return {line_, uint32_t(i - line_start_ + 1)}; }

    // An error after `consumed` bytes: reported at the last byte consumed.
    bool fail_consumed(const char* message, size_t consumed) {
        err_ = ReadError(message, {line_, uint32_t(consumed - line_start_)});
        failed_ = true;
        return false;
    }

    void skip_ws() {
        while (i_ < t_.size()) {
            char c = t_[i_];
            if (c == '\n') {
                ++line_;
                line_start_ = ++i_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++i_;
                // Runs of spaces (indentation, padding) pass eight at a time.
                uint64_t word;
                while (i_ + 8 <= t_.size() &&
                       (std::memcpy(&word, t_.data() + i_, 8), word == 0x2020202020202020ULL))
                    i_ += 8;
            } else {
                break;
            }
        }
    }

    // The value at the current byte, read into `out`. Without `Build` the
    // same text is checked the same way, but nothing is built and `out` is
    // left alone: the functions below take the flag alike.
    template <bool Build = true>
    bool parse_value(Value& out) {
        char c = t_[i_];
        switch (c) {
            case '{':
                if constexpr (Build)
                    return parse_object(out);
                else
                    return skip_elements('}', "EOF while parsing an object", "expected `,` or `}`",
                                         [&] {
                                             std::string key;
                                             Position key_pos, key_end;
                                             return parse_key<false>(key, key_pos, key_end) &&
                                                    parse_value<false>(out);
                                         });
            case '[':
                if constexpr (Build)
                    return parse_array(out);
                else
                    return skip_elements(']', "EOF while parsing a list", "expected `,` or `]`",
                                         [&] { return parse_value<false>(out); });
            case '"': {
                Position start = at(i_);
                std::string s;
                if (!parse_string<Build>(s)) return false;
                if constexpr (Build) {
                    out = Value(std::move(s));
                    out.pos = start;
                    out.end = at(i_ - 1);
                }
                return true;
            }
            case 't':
                return parse_ident<Build>("true", Value(true), out);
            case 'f':
                return parse_ident<Build>("false", Value(false), out);
            case 'n':
                return parse_ident<Build>("null", Value::null(), out);
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return parse_number<Build>(out);
                return fail_consumed("expected value", i_ + 1);
        }
    }

    template <bool Build>
    bool parse_ident(std::string_view word, Value v, Value& out) {
        Position start = at(i_);
        for (size_t k = 0; k < word.size(); ++k) {
            if (i_ + k >= t_.size()) return fail_consumed("EOF while parsing a value", t_.size());
            if (t_[i_ + k] != word[k]) return fail_consumed("expected ident", i_ + k + 1);
        }
        i_ += word.size();
        if constexpr (Build) {
            out = std::move(v);
            out.pos = start;
            out.end = at(i_ - 1);
        }
        return true;
    }

    // Whether an integer literal lies within the signed or unsigned 64-bit range.
    static bool fits_64_bits(std::string_view lit, bool neg) {
        const char* end = lit.data() + lit.size();
        if (neg) {
            int64_t v;
            return std::from_chars(lit.data(), end, v).ec == std::errc();
        }
        uint64_t v;
        return std::from_chars(lit.data(), end, v).ec == std::errc();
    }

    template <bool Build>
    bool parse_number(Value& out) {
        const size_t start = i_;
        const json::NumberScan scan = json::scan_number(t_, i_);
        if (scan.error) return fail_consumed(scan.error, scan.end);
        i_ = scan.end;
        const bool neg = t_[start] == '-';
        const bool is_float = !scan.integer;
        std::string_view lit = t_.substr(start, i_ - start);
        bool done = false;
        if (!is_float && opt_.integers_beyond_64_bits_fail && !fits_64_bits(lit, neg)) {
            err_ = ReadError("u64 value was too large", at(start));
            failed_ = true;
            return false;
        }
        if (!is_float) {
            if (neg) {
                int64_t v;
                auto r = std::from_chars(lit.data(), lit.data() + lit.size(), v);
                if (r.ec == std::errc() && r.ptr == lit.data() + lit.size()) {
                    if constexpr (Build) out = Value(v);
                    done = true;
                }
            } else {
                uint64_t v;
                auto r = std::from_chars(lit.data(), lit.data() + lit.size(), v);
                if (r.ec == std::errc() && r.ptr == lit.data() + lit.size()) {
                    if constexpr (Build) out = Value(v);
                    done = true;
                }
            }
        }
        if (!done) {
            double d = 0;
            auto r = std::from_chars(lit.data(), lit.data() + lit.size(), d);
            if (r.ec == std::errc::result_out_of_range) {
                // Too small to represent reads as zero; too large is an error.
                std::string_view digits = neg ? lit.substr(1) : lit;
                bool tiny = lit.find("e-") != std::string_view::npos ||
                            lit.find("E-") != std::string_view::npos || digits.starts_with("0");
                if (!tiny) return fail_consumed("number out of range", i_);
                d = neg ? -0.0 : 0.0;
            } else if (r.ec != std::errc() || std::isinf(d)) {
                return fail_consumed("number out of range", i_);
            }
            if constexpr (Build) out = Value(d);
        }
        if constexpr (Build) {
            out.pos = at(start);
            out.end = at(i_ - 1);
        }
        return true;
    }

    // At the opening quote; leaves `i_` after the closing quote. Without
    // `Build` the text is checked but not kept: `s` holds at most the one
    // escape being checked.
    template <bool Build>
    bool parse_string(std::string& s) {
        size_t n = t_.size();
        ++i_;
        for (;;) {
            size_t run = i_;
            while (run < n) {
                unsigned char c = static_cast<unsigned char>(t_[run]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++run;
            }
            if constexpr (Build) s.append(t_.data() + i_, run - i_);
            i_ = run;
            if (i_ >= n) return fail_consumed("EOF while parsing a string", n);
            unsigned char c = static_cast<unsigned char>(t_[i_]);
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c < 0x20)
                return fail_consumed(
                    "control character (\\u0000-\\u001F) found while parsing a string", i_ + 1);
            if (c >= 0x80) {
                char32_t cp;
                size_t len = utf8::decode(t_, i_, cp);
                if (len == 0) return fail_consumed("invalid unicode code point", i_ + 1);
                if constexpr (Build) s.append(t_.data() + i_, len);
                i_ += len;
                continue;
            }
            // Backslash escape.
            const json::EscapeOutcome escape = json::decode_escape(t_, i_, s);
            if (escape.error) return fail_consumed(escape.error, escape.end);
            if constexpr (!Build) s.clear();
            i_ = escape.end;
        }
    }

    // A member's key and its colon, leaving the parser at the member's value
    // (the key kept in `key` with `Build`).
    template <bool Build>
    bool parse_key(std::string& key, Position& key_pos, Position& key_end) {
        if (t_[i_] != '"') return fail_consumed("key must be a string", i_ + 1);
        key_pos = at(i_);
        if (!parse_string<Build>(key)) return false;
        key_end = at(i_ - 1);
        skip_ws();
        if (i_ >= t_.size()) return fail_consumed("EOF while parsing an object", t_.size());
        if (t_[i_] != ':') return fail_consumed("expected `:`", i_ + 1);
        ++i_;
        skip_ws();
        if (i_ >= t_.size()) return fail_consumed("EOF while parsing a value", t_.size());
        return true;
    }

    bool enter() {
        if (++depth_ > opt_.max_depth) return fail_consumed("recursion limit exceeded", i_ + 1);
        return true;
    }

    // The shared frame of arrays and objects: separators, the closing
    // bracket, a trailing comma and the depth count; `element` reads one
    // element at the current byte.
    template <class Element>
    bool parse_container(Position& pos, Position& end, bool& trailing_comma, char close,
                         const char* eof, const char* expected_separator, Element element) {
        if (!enter()) return false;
        pos = at(i_);
        ++i_;
        skip_ws();
        if (i_ >= t_.size()) return fail_consumed(eof, t_.size());
        if (t_[i_] != close) {
            for (;;) {
                if (!element()) return false;
                skip_ws();
                if (i_ >= t_.size()) return fail_consumed(eof, t_.size());
                char c = t_[i_];
                if (c == close) break;
                if (c != ',') return fail_consumed(expected_separator, i_ + 1);
                ++i_;
                skip_ws();
                if (i_ >= t_.size()) return fail_consumed("EOF while parsing a value", t_.size());
                if (t_[i_] == close) {
                    if (!opt_.accept_trailing_commas)
                        return fail_consumed("trailing comma", i_ + 1);
                    trailing_comma = true;
                    break;
                }
            }
        }
        end = at(i_);
        ++i_;
        --depth_;
        return true;
    }

    // The elements of the containers being read wait on a stack shared by
    // all levels, and move into a vector of their exact number when their
    // container closes: a vector is never grown one element at a time.
    bool parse_array(Value& out) {
        return parse_elements(out, Value::array(), items_, ']', "EOF while parsing a list",
                              "expected `,` or `]`",
                              [&](Value& item) { return parse_value<true>(item); });
    }

    bool parse_object(Value& out) {
        return parse_elements(out, Value::table(), members_, '}', "EOF while parsing an object",
                              "expected `,` or `}`", [&](Member& m) {
                                  return parse_key<true>(m.key, m.key_pos, m.key_end) &&
                                         parse_value<true>(m.value);
                              });
    }

    // One container into `out`: each element read by `read_one` onto the
    // shared `stack`, then moved into the container's own vector of their
    // exact number; the stack is given back whatever the outcome.
    template <class E, class ReadOne>
    bool parse_elements(Value& out, Value container, std::vector<E>& stack, char close,
                        const char* eof_text, const char* expected_text, ReadOne read_one) {
        const size_t base = stack.size();
        Position pos, end;
        bool trailing_comma = false;
        const bool ok =
            parse_container(pos, end, trailing_comma, close, eof_text, expected_text, [&] {
                E element;
                if (!read_one(element)) return false;
                stack.push_back(std::move(element));
                return true;
            });
        if (ok) {
            std::vector<E>* kept_in = nullptr;
            if constexpr (std::is_same_v<E, Member>)
                kept_in = &container.members();
            else
                kept_in = &container.items();
            std::vector<E>& kept = *kept_in;
            kept.reserve(stack.size() - base);
            for (size_t k = base; k < stack.size(); ++k) kept.push_back(std::move(stack[k]));
        }
        stack.resize(base);
        if (!ok) return false;
        container.pos = pos;
        container.end = end;
        container.trailing_comma = trailing_comma;
        out = std::move(container);
        return true;
    }

    // A container checked as it would be read, its elements passed over one
    // by one by `skip_one`: nothing is kept, whatever its size.
    template <class SkipOne>
    bool skip_elements(char close, const char* eof_text, const char* expected_text,
                       SkipOne skip_one) {
        Position pos, end;
        bool trailing_comma = false;
        return parse_container(pos, end, trailing_comma, close, eof_text, expected_text, skip_one);
    }

    std::string_view t_;
    const JsonOptions& opt_;
    size_t i_ = 0;
    uint32_t line_ = 1;
    size_t line_start_ = 0;
    unsigned depth_ = 0;
    bool failed_ = false;
    ReadError err_;
    std::vector<Value> items_;
    std::vector<Member> members_;
};

}  // namespace corvane::config::detail
