#pragma once
// The positioned value tree shared by every configuration format.
//
// A `Value` is one node of a parsed document: null (JSON only), boolean,
// signed or unsigned 64-bit integer, float, string, TOML date-time (kept as its
// text), array or table. Every node knows where it stood in its text
// (`pos`: first byte, `end`: last byte, both 1-based line and column).
// Tables keep their members in a vector: in text order in the JSON format
// (repeated keys stay visible), in ascending byte order in the TOML format.
//
//   Value v = Value::table();
//   v.set("port", Value(int64_t{8080}));
//   if (const Value* p = v.find("port"); p && p->is_integer()) ...
//
// Parse a document into a tree with `parse_json` (config/engine/json_reader.hpp)
// or `parse_toml` (config/engine/toml_reader.hpp); write one with
// `write_toml` / `write_json` (config/engine/writers.hpp).
#include <bit>
#include <cassert>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::config {

// The key under which a date-time travels through JSON text (as an object
// with this one member) and under which a TOML reader presents a date-time
// found where a record is expected.
inline constexpr std::string_view kTomlDatetimeKey = "$__toml_private_datetime";

struct Position {
    uint32_t line = 0;    // 1-based; 0 when unknown
    uint32_t column = 0;  // 1-based, counted in bytes
    bool known() const { return line != 0; }
    friend bool operator==(const Position&, const Position&) = default;
};

enum class Kind : uint8_t { Null, Bool, Int, UInt, Float, String, DateTime, Array, Table };

struct Member;

class Value {
  public:
    Value();
    explicit Value(bool b);
    explicit Value(int64_t i);
    explicit Value(uint64_t u);
    explicit Value(double f);
    explicit Value(std::string s);
    explicit Value(const char* s);
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();
    static Value null() { return Value(); }
    static Value array();
    static Value table();
    static Value datetime(std::string text);

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }
    bool is_bool() const { return kind_ == Kind::Bool; }
    bool is_integer() const { return kind_ == Kind::Int || kind_ == Kind::UInt; }
    bool is_float() const { return kind_ == Kind::Float; }
    bool is_string() const { return kind_ == Kind::String; }
    bool is_datetime() const { return kind_ == Kind::DateTime; }
    bool is_array() const { return kind_ == Kind::Array; }
    bool is_table() const { return kind_ == Kind::Table; }

    // Each scalar accessor is meaningful only for a value of its kind.
    bool as_bool() const { return bits_ != 0; }
    // Integers: `Int` holds the signed value; `UInt` a value above INT64_MAX.
    int64_t as_int() const { return int64_t(bits_); }
    uint64_t as_uint() const { return bits_; }
    bool negative() const { return kind_ == Kind::Int && as_int() < 0; }
    double as_float() const { return std::bit_cast<double>(bits_); }
    // String text, or the TOML text of a date-time. The const accessors
    // read as empty for a value of another kind; the others are meaningful
    // only for a value of their kind.
    const std::string& as_string() const;
    std::string& as_string();

    // The items of an array; the members of a table.
    const std::vector<Value>& items() const;
    std::vector<Value>& items();
    const std::vector<Member>& members() const;
    std::vector<Member>& members();

    // Table helpers. `find` returns the last member with the key.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // Replaces the last member with the key, or appends one.
    Value& set(std::string key, Value v);
    void push(Value v);
    bool erase(std::string_view key);

    Position pos;  // first byte of the value
    Position end;  // last byte of the value (closing bracket of a container)
    // A container whose text ended with a comma before its closing bracket
    // (only when the JSON reader was told to accept trailing commas).
    bool trailing_comma = false;

    // Structural equality (positions and member order of tables ignored).
    friend bool operator==(const Value& a, const Value& b);

  private:
    bool has_text() const { return kind_ == Kind::String || kind_ == Kind::DateTime; }
    // Ends the lifetime of the payload; the value is then null.
    void reset() noexcept;
    // Takes over the payload of `other`, leaving it null; `*this` is null.
    void take(Value&& other) noexcept;

    // (Declared next to `trailing_comma` so the two share one word.) The
    // payload is one of its kind only: a document holds many nodes, so a
    // node stays small.
    Kind kind_ = Kind::Null;
    union {
        uint64_t bits_ = 0;  // the boolean, integer or float's bits, by `kind_`
        std::string s_;
        std::vector<Value> items_;
        std::vector<Member> members_;
    };
};

struct Member {
    std::string key;
    Position key_pos;  // first byte of the key
    Position key_end;  // last byte of the key (its closing quote when quoted)
    Value value;
};

inline Value::Value() {}
inline Value::Value(bool b) : kind_(Kind::Bool), bits_(b) {}
inline Value::Value(int64_t i) : kind_(Kind::Int), bits_(uint64_t(i)) {}
inline Value::Value(uint64_t u)
    : kind_(u <= uint64_t(INT64_MAX) ? Kind::Int : Kind::UInt), bits_(u) {}
inline Value::Value(double f) : kind_(Kind::Float), bits_(std::bit_cast<uint64_t>(f)) {}
inline Value::Value(std::string s) : kind_(Kind::String), s_(std::move(s)) {}
inline Value::Value(const char* s) : kind_(Kind::String), s_(s) {}
inline Value::Value(Value&& other) noexcept
    : pos(other.pos), end(other.end), trailing_comma(other.trailing_comma) {
    take(std::move(other));
}
inline Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        reset();
        pos = other.pos;
        end = other.end;
        trailing_comma = other.trailing_comma;
        take(std::move(other));
    }
    return *this;
}
inline Value::~Value() { reset(); }

inline void Value::reset() noexcept {
    switch (kind_) {
        case Kind::String:
        case Kind::DateTime:
            s_.~basic_string();
            break;
        case Kind::Array:
            items_.~vector();
            break;
        case Kind::Table:
            members_.~vector();
            break;
        default:
            break;
    }
    kind_ = Kind::Null;
    bits_ = 0;
}

inline void Value::take(Value&& other) noexcept {
    switch (other.kind_) {
        case Kind::String:
        case Kind::DateTime:
            new (&s_) std::string(std::move(other.s_));
            break;
        case Kind::Array:
            new (&items_) std::vector<Value>(std::move(other.items_));
            break;
        case Kind::Table:
            new (&members_) std::vector<Member>(std::move(other.members_));
            break;
        default:
            bits_ = other.bits_;
            break;
    }
    kind_ = other.kind_;
    other.reset();
}

inline Value Value::array() {
    Value v;
    v.kind_ = Kind::Array;
    new (&v.items_) std::vector<Value>();
    return v;
}
inline Value Value::table() {
    Value v;
    v.kind_ = Kind::Table;
    new (&v.members_) std::vector<Member>();
    return v;
}
inline Value Value::datetime(std::string text) {
    Value v(std::move(text));
    v.kind_ = Kind::DateTime;
    return v;
}

namespace detail {
// What the const accessors show for a value of another kind.
inline const std::string kNoText;
inline const std::vector<Value> kNoItems;
inline const std::vector<Member> kNoMembers;
}  // namespace detail

inline const std::string& Value::as_string() const { return has_text() ? s_ : detail::kNoText; }
inline const std::vector<Value>& Value::items() const {
    return kind_ == Kind::Array ? items_ : detail::kNoItems;
}
inline const std::vector<Member>& Value::members() const {
    return kind_ == Kind::Table ? members_ : detail::kNoMembers;
}
inline std::string& Value::as_string() {
    assert(has_text());
    return s_;
}
inline std::vector<Value>& Value::items() {
    assert(kind_ == Kind::Array);
    return items_;
}
inline std::vector<Member>& Value::members() {
    assert(kind_ == Kind::Table);
    return members_;
}
inline void Value::push(Value v) { items().push_back(std::move(v)); }

// The text that reader messages use for a value found: "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"x\"", "sequence", "map",
// "null". TOML date-times read as "map" (they reach readers as a table).
// `redacted`: the value itself is shown as "[REDACTED]" ("integer
// `[REDACTED]`", "string \"[REDACTED]\""), for secrets.
std::string describe_found(const Value& v, bool redacted = false);

// A text quoted and escaped the way reader messages show strings:
// "a\"b" for a"b; control characters as \n, \t, \r, \0 or \u{1b}.
std::string quote_debug(std::string_view text);

// Escapes quotes, backslashes and control characters: the way reader
// messages show strings (Debug: \n, \0, \u{1b}), as JSON (\u001b) or as a
// TOML basic string (\u001B, DEL escaped too).
enum class EscapeStyle : uint8_t { Debug, Json, Toml };
void append_escaped(std::string& out, std::string_view text, EscapeStyle style);

// Shortest text that reads back to the same double; a whole number keeps a
// ".0" ("1.0", "1.5", "1e20"). Non-finite values give "NaN", "inf", "-inf".
std::string format_float(double f);

// The kind word used in shape messages: "string", "integer", "float",
// "boolean", "datetime", "array", "table", "null".
std::string_view kind_name(Kind k);

}  // namespace corvane::config
