#pragma once
// The state shared by codecs while one value is read or written.
//
// A codec for a C++ type M is any object with
//   bool  read(const Value& v, M& out, ReadCtx& ctx) const;   // false: ctx.error is set
//   Value write(const M& in, WriteCtx& ctx) const;           // Value::null() means "absent"
// The built-in codecs are in config/engine/codecs.hpp.
#include <string>
#include <string_view>
#include <vector>

#include "config/engine/read_error.hpp"
#include "config/engine/value.hpp"

namespace corvane::config {

// Which reader runs: TOML documents (keys byte-ordered, key paths on errors),
// JSON text (text order, repeated keys refused, null allowed, positions) or a
// JSON value tree (keys sorted, the last of repeated keys wins).
enum class SourceFormat : uint8_t { Toml, JsonText, JsonValue };
enum class Syntax : uint8_t { Toml, Json };

class ReadCtx {
  public:
    explicit ReadCtx(SourceFormat r) : format(r) {}

    SourceFormat format;
    ReadError error;
    // Set while a secret value is read: errors then show "[REDACTED]" for
    // the value found and are marked secret (see `SecretScope`).
    bool secret = false;
    // Reading one shape of an untagged union from the value held whole: as
    // in the JSON formats, an array with surplus values is refused and an
    // enumeration value is a string or a one-entry table whose value is null
    // (so in TOML only the string form fits).
    bool buffered = false;

    bool toml() const { return format == SourceFormat::Toml; }
    bool json() const { return format != SourceFormat::Toml; }

    // Records an error at the position of `at` (as the format reports it);
    // returns false so that readers can `return ctx.fail(...)`.
    bool fail(std::string message, const Value& at);
    bool fail_at(std::string message, Position pos);
    // "invalid type: {found}, expected {expected}"
    bool invalid_type(const Value& found, std::string_view expected);
    // "invalid value: {found}, expected {expected}"
    bool invalid_value(const Value& found, std::string_view expected);
    // Where the format reports an error about this value.
    Position where(const Value& v) const;

  private:
    // `fail` for a message that shows the value only through `describe_found`.
    bool fail_about(std::string message, const Value& at);
};

// Marks the values read during its lifetime as secret.
class SecretScope {
  public:
    SecretScope(ReadCtx& ctx, bool secret) : ctx_(ctx), was_(ctx.secret) {
        ctx.secret = was_ || secret;
    }
    ~SecretScope() { ctx_.secret = was_; }
    SecretScope(const SecretScope&) = delete;
    SecretScope& operator=(const SecretScope&) = delete;

  private:
    ReadCtx& ctx_;
    bool was_;
};

class WriteCtx {
  public:
    explicit WriteCtx(Syntax s) : syntax(s) {}
    Syntax syntax;
    std::string error;  // first writer error; empty while none

    bool toml() const { return syntax == Syntax::Toml; }
    bool json() const { return syntax == Syntax::Json; }
    Value fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return Value::null();
    }
};

// Accepted names for messages: "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string expected_names(const std::vector<std::string_view>& names);

}  // namespace corvane::config
