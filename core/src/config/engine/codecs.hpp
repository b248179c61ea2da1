#pragma once
// The built-in value codecs and the default codec of each C++ type.
//
// A record field picks its codec from the member's type (`DefaultCodec<M>`):
//   bool, uint8_t/uint16_t/uint32_t/uint64_t/int32_t/int64_t, double,
//   std::string, std::filesystem::path, Duration, ByteSize, SocketAddress,
//   IpAddress, IpNetwork, SecretString, Value (free-form), enumerations with
//   an `enum_spec` (config/engine/enum_codec.hpp), records with a static
//   `record()` (config/engine/record.hpp), std::optional, std::vector,
//   std::map<std::string, M>, std::pair.
// A field may name another codec instead, for example `codecs::usize`,
// `codecs::url` (every URL-valued text field: written redacted),
// `codecs::duration_text`, `codecs::byte_count`, `codecs::list(inner)`.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "config/engine/byte_size.hpp"
#include "config/engine/duration.hpp"
#include "config/engine/net_types.hpp"
#include "config/engine/read_ctx.hpp"
#include "config/engine/value.hpp"
#include "util/secret_string.hpp"

namespace corvane::config {

template <class M>
struct DefaultCodec;  // ::type is the codec of M

template <class M>
using default_codec_t = typename DefaultCodec<M>::type;

// ---- scalars ------------------------------------------------------------

struct BoolCodec {
    bool read(const Value& v, bool& out, ReadCtx& ctx) const;
    Value write(const bool& in, WriteCtx&) const { return Value(in); }
};

// Integers of one width; `name` is the expectation in messages.
template <class I>
struct IntCodec {
    std::string_view name;
    bool read(const Value& v, I& out, ReadCtx& ctx) const;
    Value write(const I& in, WriteCtx&) const {
        if constexpr (std::is_signed_v<I>)
            return Value(int64_t(in));
        else
            return Value(uint64_t(in));
    }
};

struct FloatCodec {
    bool read(const Value& v, double& out, ReadCtx& ctx) const;
    Value write(const double& in, WriteCtx&) const { return Value(in); }
};

struct StringCodec {
    bool read(const Value& v, std::string& out, ReadCtx& ctx) const;
    Value write(const std::string& in, WriteCtx&) const { return Value(in); }
};

// A URL-valued text: read as a string, written with its credentials and
// sensitive query values hidden, so `config.show` never prints them.
struct UrlCodec {
    bool read(const Value& v, std::string& out, ReadCtx& ctx) const {
        return StringCodec{}.read(v, out, ctx);
    }
    Value write(const std::string& in, WriteCtx&) const;
};

// Paths are texts stored as written; "path string" in messages.
struct PathCodec {
    bool read(const Value& v, std::filesystem::path& out, ReadCtx& ctx) const;
    Value write(const std::filesystem::path& in, WriteCtx& ctx) const;
};

// A duration string; a text that does not parse is an invalid value
// expecting "a duration" (`parser_messages`: read as a string first, then
// the parser's own text on failure; a value that is no string is expected to
// be `not_text`).
struct DurationCodec {
    bool parser_messages = false;
    std::string_view not_text = "a string";
    bool read(const Value& v, Duration& out, ReadCtx& ctx) const;
    Value write(const Duration& in, WriteCtx&) const { return Value(format_duration(in)); }
};

// A byte-size string (a string only; the parser's text on failure), written
// in its display form, or as a whole number of bytes with `as_number`
// (`json_as_number`: only in JSON).
struct ByteSizeCodec {
    bool toml_as_number = false;
    bool json_as_number = false;
    bool read(const Value& v, ByteSize& out, ReadCtx& ctx) const;
    Value write(const ByteSize& in, WriteCtx& ctx) const;
};

struct SocketAddressCodec {
    bool read(const Value& v, SocketAddress& out, ReadCtx& ctx) const;
    Value write(const SocketAddress& in, WriteCtx&) const { return Value(in.text()); }
};

struct IpAddressCodec {
    bool read(const Value& v, IpAddress& out, ReadCtx& ctx) const;
    Value write(const IpAddress& in, WriteCtx&) const { return Value(in.text()); }
};

struct IpNetworkCodec {
    bool read(const Value& v, IpNetwork& out, ReadCtx& ctx) const;
    Value write(const IpNetwork& in, WriteCtx&) const { return Value(in.text()); }
};

// A secret text: read as a string, always written "[REDACTED]".
struct SecretCodec {
    bool read(const Value& v, SecretString& out, ReadCtx& ctx) const;
    Value write(const SecretString&, WriteCtx&) const { return Value("[REDACTED]"); }
};

// A URL that may carry credentials: held like a secret, written with the
// credentials and sensitive query values hidden and the rest as given.
struct SecretUrlCodec {
    bool read(const Value& v, SecretString& out, ReadCtx& ctx) const {
        return SecretCodec{}.read(v, out, ctx);
    }
    Value write(const SecretString& in, WriteCtx&) const;
};

// Any value, kept as read. With `toml_values_only` (free-form tables such as
// `[commerce]`) a JSON null is refused and tables are held with sorted keys,
// the last of repeated keys kept, as a TOML document would hold them.
struct AnyCodec {
    bool toml_values_only = false;
    bool read(const Value& v, Value& out, ReadCtx& ctx) const;
    Value write(const Value& in, WriteCtx&) const { return in; }
};

// ---- containers ---------------------------------------------------------

// Absent (JSON null) or a value; absent is written as null (left out of TOML).
template <class C>
struct OptionalCodec {
    C inner;
    template <class M>
    bool read(const Value& v, std::optional<M>& out, ReadCtx& ctx) const {
        if (v.is_null() && ctx.json()) {
            out.reset();
            return true;
        }
        M value{};
        if (!inner.read(v, value, ctx)) return false;
        out = std::move(value);
        return true;
    }
    template <class M>
    Value write(const std::optional<M>& in, WriteCtx& ctx) const {
        return in ? inner.write(*in, ctx) : Value::null();
    }
};

template <class C>
struct ListCodec {
    C inner;
    template <class M>
    bool read(const Value& v, std::vector<M>& out, ReadCtx& ctx) const {
        if (!v.is_array()) return ctx.invalid_type(v, "a sequence");
        out.clear();
        out.reserve(v.items().size());
        for (const Value& item : v.items()) {
            out.emplace_back();
            if (!inner.read(item, out.back(), ctx)) return false;
        }
        return true;
    }
    template <class M>
    Value write(const std::vector<M>& in, WriteCtx& ctx) const {
        Value arr = Value::array();
        arr.items().reserve(in.size());
        for (const M& item : in) arr.push(inner.write(item, ctx));
        return arr;
    }
};

// Members of a table in the order the format visits them: TOML and JSON text
// as held, JSON values sorted with the last of repeated keys kept.
std::vector<const Member*> visit_order(const Value& table, SourceFormat format);

// Calls `f(const Member&)` for each member in `visit_order`, until it returns
// false; returns false then. TOML and JSON text are visited in place.
template <class F>
bool visit_members(const Value& table, SourceFormat format, F&& f) {
    if (format == SourceFormat::JsonValue) {
        for (const Member* m : visit_order(table, format))
            if (!f(*m)) return false;
        return true;
    }
    for (const Member& m : table.members())
        if (!f(m)) return false;
    return true;
}

// A map with string keys, kept in ascending byte order of the keys. In JSON
// a repeated key keeps its last value.
template <class C>
struct MapCodec {
    C inner;
    template <class M>
    bool read(const Value& v, std::map<std::string, M>& out, ReadCtx& ctx) const {
        if (!v.is_table()) return ctx.invalid_type(v, "a map");
        out.clear();
        for (const Member* m : visit_order(v, ctx.format)) {
            M value{};
            if (!inner.read(m->value, value, ctx)) {
                ctx.error.under(m->key);
                return false;
            }
            out.insert_or_assign(m->key, std::move(value));
        }
        return true;
    }
    template <class M>
    Value write(const std::map<std::string, M>& in, WriteCtx& ctx) const {
        Value table = Value::table();
        table.members().reserve(in.size());
        for (const auto& [key, value] : in)
            table.members().push_back(Member{key, {}, {}, inner.write(value, ctx)});
        return table;
    }
};

// A map read in two passes over its entries in ascending byte order of the
// keys: every value must first read with `check` (into a scratch `S`), then
// each is read with `inner`. A value of the wrong kind is so reported before
// a value of the right kind that `inner` refuses, wherever either stands.
// In JSON a repeated key keeps its last value.
template <class S, class Check, class C>
struct CheckedMapCodec {
    Check check;
    C inner;
    template <class M>
    bool read(const Value& v, std::map<std::string, M>& out, ReadCtx& ctx) const {
        if (!v.is_table()) return ctx.invalid_type(v, "a map");
        const std::vector<const Member*> entries = visit_order(v, SourceFormat::JsonValue);
        for (const Member* m : entries) {
            S scratch{};
            if (!check.read(m->value, scratch, ctx)) {
                ctx.error.under(m->key);
                return false;
            }
        }
        out.clear();
        for (const Member* m : entries) {
            M value{};
            if (!inner.read(m->value, value, ctx)) {
                ctx.error.under(m->key);
                return false;
            }
            out.emplace(m->key, std::move(value));
        }
        return true;
    }
    template <class M>
    Value write(const std::map<std::string, M>& in, WriteCtx& ctx) const {
        return MapCodec<C>{inner}.write(in, ctx);
    }
};

// A map keyed by 16-bit numbers written in decimal (TOML keys, JSON member
// names): an optional "+" and digits, leading zeros allowed. Entries are kept
// and written in ascending order of the number; of two keys naming one
// number the one visited later wins.
std::variant<uint16_t, std::string> parse_u16_key(std::string_view text);

template <class C>
struct U16KeyMapCodec {
    C inner;
    template <class M>
    bool read(const Value& v, std::map<uint16_t, M>& out, ReadCtx& ctx) const {
        if (!v.is_table()) return ctx.invalid_type(v, "a map");
        out.clear();
        for (const Member* m : visit_order(v, ctx.format)) {
            auto key = parse_u16_key(m->key);
            if (auto* message = std::get_if<std::string>(&key))
                return ctx.fail(std::move(*message), m->value);
            M value{};
            if (!inner.read(m->value, value, ctx)) {
                ctx.error.under(m->key);
                return false;
            }
            out.insert_or_assign(std::get<uint16_t>(key), std::move(value));
        }
        return true;
    }
    template <class M>
    Value write(const std::map<uint16_t, M>& in, WriteCtx& ctx) const {
        Value table = Value::table();
        table.members().reserve(in.size());
        for (const auto& [key, value] : in)
            table.members().push_back(Member{std::to_string(key), {}, {}, inner.write(value, ctx)});
        return table;
    }
};

// A two-element array.
template <class A, class B>
struct PairCodec {
    A first;
    B second;
    template <class X, class Y>
    bool read(const Value& v, std::pair<X, Y>& out, ReadCtx& ctx) const {
        if (!v.is_array()) return ctx.invalid_type(v, "a tuple of size 2");
        const auto& items = v.items();
        if (items.size() < 2)
            return ctx.fail(
                "invalid length " + std::to_string(items.size()) + ", expected a tuple of size 2",
                v);
        if (items.size() > 2 && ctx.json())
            return ctx.fail_at("trailing characters", ctx.where(items[2]));
        return first.read(items[0], out.first, ctx) && second.read(items[1], out.second, ctx);
    }
    template <class X, class Y>
    Value write(const std::pair<X, Y>& in, WriteCtx& ctx) const {
        Value arr = Value::array();
        arr.push(first.write(in.first, ctx));
        arr.push(second.write(in.second, ctx));
        return arr;
    }
};

// ---- default codecs -----------------------------------------------------

template <>
struct DefaultCodec<bool> {
    using type = BoolCodec;
};
template <>
struct DefaultCodec<double> {
    using type = FloatCodec;
};
template <>
struct DefaultCodec<std::string> {
    using type = StringCodec;
};
template <>
struct DefaultCodec<std::filesystem::path> {
    using type = PathCodec;
};
template <>
struct DefaultCodec<Duration> {
    using type = DurationCodec;
};
template <>
struct DefaultCodec<ByteSize> {
    using type = ByteSizeCodec;
};
template <>
struct DefaultCodec<SocketAddress> {
    using type = SocketAddressCodec;
};
template <>
struct DefaultCodec<IpAddress> {
    using type = IpAddressCodec;
};
template <>
struct DefaultCodec<IpNetwork> {
    using type = IpNetworkCodec;
};
template <>
struct DefaultCodec<SecretString> {
    using type = SecretCodec;
};
template <>
struct DefaultCodec<Value> {
    using type = AnyCodec;
};

template <class I>
constexpr std::string_view int_name() {
    if constexpr (std::is_same_v<I, uint8_t>)
        return "u8";
    else if constexpr (std::is_same_v<I, uint16_t>)
        return "u16";
    else if constexpr (std::is_same_v<I, uint32_t>)
        return "u32";
    else if constexpr (std::is_same_v<I, uint64_t>)
        return "u64";
    else if constexpr (std::is_same_v<I, int8_t>)
        return "i8";
    else if constexpr (std::is_same_v<I, int16_t>)
        return "i16";
    else if constexpr (std::is_same_v<I, int32_t>)
        return "i32";
    else
        return "i64";
}

template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) struct DefaultCodec<I> {
    struct type : IntCodec<I> {
        type() : IntCodec<I>{int_name<I>()} {}
    };
};

template <class M>
struct DefaultCodec<std::optional<M>> {
    using type = OptionalCodec<default_codec_t<M>>;
};
template <class M>
struct DefaultCodec<std::vector<M>> {
    using type = ListCodec<default_codec_t<M>>;
};
template <class M>
struct DefaultCodec<std::map<std::string, M>> {
    using type = MapCodec<default_codec_t<M>>;
};
template <class M>
struct DefaultCodec<std::map<uint16_t, M>> {
    using type = U16KeyMapCodec<default_codec_t<M>>;
};
template <class X, class Y>
struct DefaultCodec<std::pair<X, Y>> {
    using type = PairCodec<default_codec_t<X>, default_codec_t<Y>>;
};

// ---- named codecs for fields whose type alone does not decide ---------------

namespace codecs {
inline const IntCodec<uint64_t> usize{"usize"};
inline const DurationCodec duration_text{true};
inline const DurationCodec duration_parsed{true, "a duration"};
inline const SecretUrlCodec secret_url{};
inline const UrlCodec url{};
inline const ByteSizeCodec byte_count{true, true};
inline const ByteSizeCodec byte_count_json{false, true};
inline const AnyCodec toml_value{true};
template <class C>
OptionalCodec<C> optional(C inner) {
    return {std::move(inner)};
}
template <class C>
ListCodec<C> list(C inner) {
    return {std::move(inner)};
}
template <class C>
MapCodec<C> map(C inner) {
    return {std::move(inner)};
}
// map_checked<std::string>(StringCodec{}, duration_text): all values strings
// first, then each parsed.
template <class S, class Check, class C>
CheckedMapCodec<S, Check, C> map_checked(Check check, C inner) {
    return {std::move(check), std::move(inner)};
}
}  // namespace codecs

// Zeroes every string in a tree (for trees that held secrets) and empties it.
void wipe(Value& v);

}  // namespace corvane::config
