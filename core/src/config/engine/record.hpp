#pragma once
// Declaring a configuration record once gives it both readers (TOML and JSON,
// table and array form, defaults, exact messages) and both writers.
//
// The record's defaults are its member initialisers: an absent key keeps the
// member's initial value, so an empty table, an absent table and `X{}` agree.
//
//   // admin.hpp
//   struct AdminConfig {
//       std::string address = "127.0.0.1:9000";
//       std::optional<SecretString> auth_token;     // optional: absent unless given
//       Duration timeout = Duration::from_secs(30);
//       static const Record<AdminConfig>& record(); // record_fwd.hpp suffices here
//   };
//
//   // admin.cpp
//   const Record<AdminConfig>& AdminConfig::record() {
//       static const Record<AdminConfig> r = Record<AdminConfig>("AdminConfig")
//           .field("address", &AdminConfig::address)
//           .field("auth_token", &AdminConfig::auth_token)
//           .field("timeout", &AdminConfig::timeout, codecs::duration_text);
//       return r;
//   }
//
// Modifiers after a `field` apply to that field: `.required()`,
// `.defaulted()` (an optional that the array form may leave out),
// `.alias("second_key")`, `.omit_when_unset()`, `.omit_when_false()`,
// `.omit_when_empty()`, `.flatten()` (the field's record takes the keys that
// no other field names, and is written into the enclosing table), `.secret()`
// (reading errors hide the value; implied for fields that hold `SecretString`s).
// `.ignore_unknown_keys()` and `.no_array_form()` apply to the record.
//
// `same_fields(a, b)` compares two records over their declared fields only,
// so members that no field names (derived ones, filled after loading) do not
// take part: a record may define its `operator==` with it.
//
// Reading and writing:
//   ReadResult<AdminConfig> a = read_json<AdminConfig>(text);   // JSON text
//   ReadResult<AdminConfig> b = read_toml<AdminConfig>(tree);   // parsed TOML tree
//   Result<std::string> toml = to_toml(*a);                     // config.show forms
//   Result<std::string> json = to_json(*a);
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "config/engine/codecs.hpp"
#include "config/engine/detail/record_core.hpp"
#include "config/engine/json_reader.hpp"
#include "config/engine/read_ctx.hpp"
#include "config/engine/record_fwd.hpp"
#include "config/engine/toml_reader.hpp"
#include "config/engine/writers.hpp"
#include "util/error.hpp"
#include "util/wipe_guard.hpp"

namespace corvane::config {

template <class T>
class Record : public detail::RecordCore {
  public:
    explicit Record(std::string name) : RecordCore(std::move(name)) {}

    template <class M>
    Record& field(std::string key, M T::*member) {
        return field(std::move(key), member, default_codec_t<M>{});
    }
    template <class M, class C>
    Record& field(std::string key, M T::*member, C codec) {
        auto f = std::make_shared<detail::FieldImpl<T, M, C>>(member, std::move(codec));
        f->key = std::move(key);
        if constexpr (detail::is_optional<M>::value) f->presence = detail::Presence::Optional;
        f->secret = detail::holds_secret<M>::value;
        f->nests = detail::nested_records<M, C>(M{}).shape != detail::NestedRecords::Shape::None;
        const detail::SchemaShape shape = detail::codec_schema<C>::get();
        f->schema = shape.record;
        f->free_names = shape.free_names;
        add(std::move(f));
        return *this;
    }

    Record& required() { return set_presence(detail::Presence::Required); }
    Record& defaulted() { return set_presence(detail::Presence::Defaulted); }
    Record& optional() { return set_presence(detail::Presence::Optional); }
    Record& alias(std::string second_key) {
        last().aliases.push_back(std::move(second_key));
        return *this;
    }
    Record& secret() {
        last().secret = true;
        return *this;
    }
    Record& omit_when_unset() { return set_policy(detail::WritePolicy::OmitUnset); }
    Record& omit_when_false() { return set_policy(detail::WritePolicy::OmitFalse); }
    Record& omit_when_empty() { return set_policy(detail::WritePolicy::OmitEmpty); }
    Record& flatten() {
        last().flatten = true;
        refresh_names();
        return *this;
    }
    Record& ignore_unknown_keys() {
        ignore_unknown_ = true;
        return *this;
    }
    // The record is only read from a table ("invalid type: sequence, ...").
    Record& no_array_form() {
        array_form_ = false;
        return *this;
    }

  private:
    Record& set_presence(detail::Presence p) {
        last().presence = p;
        return *this;
    }
    Record& set_policy(detail::WritePolicy p) {
        last().policy = p;
        return *this;
    }
};

// A declared record as a field value: table or array form, "struct X".
template <class T>
struct RecordCodec {
    bool read(const Value& v, T& out, ReadCtx& ctx) const { return T::record().read(v, &out, ctx); }
    Value write(const T& in, WriteCtx& ctx) const { return T::record().write(&in, ctx); }
};

template <class T>
requires requires { T::record(); }
struct DefaultCodec<T> {
    using type = RecordCodec<T>;
};

template <class T>
bool same_fields(const T& a, const T& b) {
    return T::record().same(&a, &b);
}

// ---- whole-value entry points ----------------------------------------------

template <class T, class C = default_codec_t<T>>
ReadResult<T> read_value(const Value& v, SourceFormat format, const C& codec = C{}) {
    ReadCtx ctx(format);
    T out{};
    if (!codec.read(v, out, ctx)) return std::move(ctx.error);
    return out;
}

// A parsed TOML document (parse_toml) or any TOML-format tree.
template <class T>
ReadResult<T> read_toml(const Value& doc) {
    return read_value<T>(doc, SourceFormat::Toml);
}

// The parsed tree is wiped afterwards: it may have held secrets.
template <class T>
ReadResult<T> read_toml_text(std::string_view text) {
    auto doc = parse_toml(text);
    if (!doc) return std::move(doc).error();
    WipeOnExit wipe_doc(*doc);
    return read_toml<T>(*doc);
}

// JSON text: members in text order, repeated keys refused, null is absent for
// optional values, errors with line and column.
// (The parsed tree is wiped afterwards: it may have held secrets.)
template <class T>
ReadResult<T> read_json(std::string_view text, const JsonOptions& options = {}) {
    auto doc = parse_json(text, options);
    if (!doc) return std::move(doc).error();
    WipeOnExit wipe_doc(*doc);
    return read_value<T>(*doc, SourceFormat::JsonText);
}

// The same, read while the text is parsed: an object's members are read as
// they come, and only the values of other fields are held as trees, so a
// large document costs little beside the record it fills, and a repeated,
// unknown or mistyped key fails where it stands without the rest of the
// text being parsed. Its messages and positions are those of `read_json`;
// of two faults, the first in the text is reported (`read_json` reports a
// syntax error anywhere before any reading error).
template <class T, class C = default_codec_t<T>>
ReadResult<T> read_json_streamed(std::string_view text, const JsonOptions& options = {}) {
    ReadCtx ctx(SourceFormat::JsonText);
    T out{};
    const C codec{};
    if (!detail::read_json_document(text, options, ctx, [&](detail::JsonParser& in) {
            return detail::read_streamed(codec, in, out, ctx);
        }))
        return std::move(ctx.error);
    return out;
}

// A JSON value tree: keys sorted, the last of repeated keys wins.
template <class T>
ReadResult<T> read_json_value(const Value& v) {
    return read_value<T>(v, SourceFormat::JsonValue);
}

// The written form of a value as a tree, for one syntax.
template <class T, class C = default_codec_t<T>>
Result<Value> to_value(const T& in, Syntax syntax, const C& codec = C{}) {
    WriteCtx ctx(syntax);
    Value out = codec.write(in, ctx);
    if (!ctx.error.empty()) return fail(ctx.error);
    return out;
}

template <class T>
Result<std::string> to_toml(const T& in) {
    if constexpr (requires { T::record(); }) return detail::write_record_toml(T::record(), &in);
    auto tree = to_value(in, Syntax::Toml);
    if (!tree) return std::move(tree).error();
    return write_toml(*tree);
}

template <class T>
Result<std::string> to_json(const T& in, JsonStyle style = JsonStyle::Pretty) {
    if constexpr (requires { T::record(); })
        return detail::write_record_json(T::record(), &in, style);
    auto tree = to_value(in, Syntax::Json);
    if (!tree) return std::move(tree).error();
    return write_json(*tree, style);
}

}  // namespace corvane::config
