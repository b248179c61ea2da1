#include "config/engine/codecs.hpp"

#include <algorithm>
#include <limits>

#include "util/ascii_class.hpp"
#include "util/url_redaction.hpp"
#include "util/utf8.hpp"

namespace corvane::config {

bool BoolCodec::read(const Value& v, bool& out, ReadCtx& ctx) const {
    if (!v.is_bool()) return ctx.invalid_type(v, "a boolean");
    out = v.as_bool();
    return true;
}

template <class I>
bool IntCodec<I>::read(const Value& v, I& out, ReadCtx& ctx) const {
    if (!v.is_integer()) return ctx.invalid_type(v, name);
    if (v.kind() == Kind::UInt) {
        if (v.as_uint() > uint64_t(std::numeric_limits<I>::max()))
            return ctx.invalid_value(v, name);
        out = I(v.as_uint());
        return true;
    }
    int64_t i = v.as_int();
    if constexpr (std::is_signed_v<I>) {
        if (i < int64_t(std::numeric_limits<I>::min()) ||
            i > int64_t(std::numeric_limits<I>::max()))
            return ctx.invalid_value(v, name);
    } else {
        if (i < 0 || uint64_t(i) > uint64_t(std::numeric_limits<I>::max()))
            return ctx.invalid_value(v, name);
    }
    out = I(i);
    return true;
}

template struct IntCodec<uint8_t>;
template struct IntCodec<uint16_t>;
template struct IntCodec<uint32_t>;
template struct IntCodec<uint64_t>;
template struct IntCodec<int8_t>;
template struct IntCodec<int16_t>;
template struct IntCodec<int32_t>;
template struct IntCodec<int64_t>;

bool FloatCodec::read(const Value& v, double& out, ReadCtx& ctx) const {
    switch (v.kind()) {
        case Kind::Float:
            out = v.as_float();
            return true;
        case Kind::Int:
            out = double(v.as_int());
            return true;
        case Kind::UInt:
            out = double(v.as_uint());
            return true;
        default:
            return ctx.invalid_type(v, "f64");
    }
}

bool StringCodec::read(const Value& v, std::string& out, ReadCtx& ctx) const {
    if (!v.is_string()) return ctx.invalid_type(v, "a string");
    out = v.as_string();
    return true;
}

bool PathCodec::read(const Value& v, std::filesystem::path& out, ReadCtx& ctx) const {
    if (!v.is_string()) return ctx.invalid_type(v, "path string");
    out = std::filesystem::path(v.as_string());
    return true;
}

Value PathCodec::write(const std::filesystem::path& in, WriteCtx& ctx) const {
    const std::string& text = in.native();
    if (!utf8::valid(text)) return ctx.fail("path contains invalid UTF-8 characters");
    return Value(text);
}

bool DurationCodec::read(const Value& v, Duration& out, ReadCtx& ctx) const {
    // With the parser's messages the value is read as a string first.
    if (!v.is_string()) return ctx.invalid_type(v, parser_messages ? not_text : "a duration");
    auto parsed = parse_duration(v.as_string());
    if (auto* d = std::get_if<Duration>(&parsed)) {
        out = *d;
        return true;
    }
    if (parser_messages) return ctx.fail(std::get<std::string>(std::move(parsed)), v);
    return ctx.invalid_value(v, "a duration");
}

bool ByteSizeCodec::read(const Value& v, ByteSize& out, ReadCtx& ctx) const {
    if (!v.is_string()) return ctx.invalid_type(v, "a string");
    auto parsed = parse_byte_size(v.as_string());
    if (auto* b = std::get_if<ByteSize>(&parsed)) {
        out = *b;
        return true;
    }
    return ctx.fail(std::get<std::string>(std::move(parsed)), v);
}

Value ByteSizeCodec::write(const ByteSize& in, WriteCtx& ctx) const {
    if (ctx.toml() ? toml_as_number : json_as_number) return Value(in.bytes);
    return Value(format_byte_size(in));
}

namespace {

// A value written as text and parsed by `T::parse`.
template <class T>
bool read_parsed(const Value& v, T& out, ReadCtx& ctx, std::string_view expected,
                 const char* syntax_error) {
    if (!v.is_string()) return ctx.invalid_type(v, expected);
    auto parsed = T::parse(v.as_string());
    if (!parsed) return ctx.fail(syntax_error, v);
    out = *parsed;
    return true;
}

}  // namespace

bool SocketAddressCodec::read(const Value& v, SocketAddress& out, ReadCtx& ctx) const {
    // A host name where an address belongs ("localhost:9000") is the usual
    // slip: the message says what is accepted.
    const bool host_name = v.is_string() && !v.as_string().starts_with('[') &&
                           std::any_of(v.as_string().begin(), v.as_string().end(),
                                       [](char c) { return ascii::is_alpha(c); });
    return read_parsed(
        v, out, ctx, "socket address",
        host_name ? "invalid socket address syntax; a host name is not accepted here, only an IP "
                    "address and port, such as 127.0.0.1:8080"
                  : "invalid socket address syntax");
}

bool IpAddressCodec::read(const Value& v, IpAddress& out, ReadCtx& ctx) const {
    return read_parsed(v, out, ctx, "IP address", "invalid IP address syntax");
}

bool IpNetworkCodec::read(const Value& v, IpNetwork& out, ReadCtx& ctx) const {
    return read_parsed(v, out, ctx, "IPv4 or IPv6 network address", "invalid IP address syntax");
}

// Digits are taken left to right, and the first fault met is the one told.
std::variant<uint16_t, std::string> parse_u16_key(std::string_view text) {
    if (text.empty()) return std::string("cannot parse integer from empty string");
    if (text.size() > 1 && text.front() == '+') text.remove_prefix(1);
    uint32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::string("invalid digit found in string");
        n = n * 10 + uint32_t(c - '0');
        if (n > 0xFFFF) return std::string("number too large to fit in target type");
    }
    return uint16_t(n);
}

Value UrlCodec::write(const std::string& in, WriteCtx&) const { return Value(redact_url_text(in)); }

Value SecretUrlCodec::write(const SecretString& in, WriteCtx&) const {
    return Value(redact_url_text(in.view()));
}

bool SecretCodec::read(const Value& v, SecretString& out, ReadCtx& ctx) const {
    if (!v.is_string()) return ctx.invalid_type(v, "a string");
    out.assign(v.as_string());
    return true;
}

namespace {

// A JSON tree as a TOML document holds it: no null, no integer beyond the
// signed 64-bit range, sorted unique keys, and the date-time marker object
// read back as the date-time it stands for.
bool as_toml_value(const Value& v, Value& out, ReadCtx& ctx) {
    if (v.is_null()) return ctx.invalid_type(v, "any valid TOML value");
    if (v.kind() == Kind::UInt) return ctx.fail("u64 value was too large", v);
    if (v.is_table() && v.members().size() == 1 && v.members()[0].key == kTomlDatetimeKey &&
        v.members()[0].value.is_string()) {
        out = Value::datetime(v.members()[0].value.as_string());
        out.pos = v.pos;
        out.end = v.end;
        return true;
    }
    if (v.is_array()) {
        out = Value::array();
        out.pos = v.pos;
        out.end = v.end;
        out.items().resize(v.items().size());
        for (size_t i = 0; i < v.items().size(); ++i)
            if (!as_toml_value(v.items()[i], out.items()[i], ctx)) return false;
        return true;
    }
    if (v.is_table()) {
        out = Value::table();
        out.pos = v.pos;
        out.end = v.end;
        for (const Member* m : visit_order(v, SourceFormat::JsonValue)) {
            Member copy{m->key, m->key_pos, m->key_end, {}};
            if (!as_toml_value(m->value, copy.value, ctx)) return false;
            out.members().push_back(std::move(copy));
        }
        return true;
    }
    out = v;
    return true;
}

}  // namespace

bool AnyCodec::read(const Value& v, Value& out, ReadCtx& ctx) const {
    if (toml_values_only && ctx.json()) return as_toml_value(v, out, ctx);
    out = v;
    return true;
}

std::vector<const Member*> visit_order(const Value& table, SourceFormat format) {
    std::vector<const Member*> order;
    order.reserve(table.members().size());
    for (const Member& m : table.members()) order.push_back(&m);
    if (format != SourceFormat::JsonValue) return order;
    std::stable_sort(order.begin(), order.end(),
                     [](const Member* a, const Member* b) { return a->key < b->key; });
    // Of repeated keys keep the last one.
    std::vector<const Member*> unique;
    unique.reserve(order.size());
    for (const Member* m : order) {
        if (!unique.empty() && unique.back()->key == m->key)
            unique.back() = m;
        else
            unique.push_back(m);
    }
    return unique;
}

void wipe(Value& v) {
    switch (v.kind()) {
        case Kind::String:
        case Kind::DateTime:
            corvane::wipe(v.as_string());
            break;
        case Kind::Array:
            for (Value& item : v.items()) wipe(item);
            break;
        case Kind::Table:
            for (Member& m : v.members()) {
                corvane::wipe(m.key);
                wipe(m.value);
            }
            break;
        default:
            break;
    }
    // Each node frees its own storage once its text is zeroed: the emptied
    // children are not walked again.
    v = Value();
}

}  // namespace corvane::config
