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
#include "config/engine/json_reader.hpp"
#include "config/engine/read_ctx.hpp"
#include "config/engine/record_fwd.hpp"
#include "config/engine/toml_reader.hpp"
#include "config/engine/writers.hpp"
#include "util/error.hpp"

namespace corvane::config {

// How an absent key is taken. Defaulted: keeps the member's initial value
// (also when the array form ends before it). Optional: keeps it in table
// form, but the array form must reach it. Required: "missing field".
enum class Presence : uint8_t { Defaulted, Optional, Required };

// When a writer leaves a key out. Always: an absent value is left out of
// TOML and written as null in JSON. OmitUnset: absent values are left out of
// both. OmitFalse / OmitEmpty: false / empty values are left out of both.
enum class WritePolicy : uint8_t { Always, OmitUnset, OmitFalse, OmitEmpty };

class FieldBase {
public:
    virtual ~FieldBase() = default;
    virtual bool read(const Value& v, void* record, ReadCtx& ctx) const = 0;
    virtual Value write(const void* record, WriteCtx& ctx) const = 0;
    // The field holds the same value in both records.
    virtual bool same(const void* a, const void* b) const = 0;

    std::string key;
    std::vector<std::string> aliases;
    Presence presence = Presence::Defaulted;
    WritePolicy policy = WritePolicy::Always;
    // Reads the table's keys that no other field names, and writes its own
    // keys into the enclosing table (its codec must read and write tables).
    bool flatten = false;
    // The value is a secret: a reading error shows "[REDACTED]" in its place.
    bool secret = false;
};

// The type-independent part of a record declaration: the generic reader and
// writer walk the fields through it.
class RecordCore {
public:
    explicit RecordCore(std::string name) : name_(std::move(name)), expecting_("struct " + name_) {}

    const std::string& name() const { return name_; }
    const std::string& expecting() const { return expecting_; }  // "struct X"
    const std::vector<std::shared_ptr<FieldBase>>& fields() const { return fields_; }
    bool ignores_unknown_keys() const { return ignore_unknown_; }
    bool has_array_form() const { return array_form_; }
    // Whether a field of the record is a secret.
    bool holds_secrets() const;

    bool read(const Value& v, void* record, ReadCtx& ctx) const;
    Value write(const void* record, WriteCtx& ctx) const;
    bool same(const void* a, const void* b) const;
    // Reads the record as the data of the struct variant `{union_name}::{name}`
    // of an externally tagged union: messages expect "struct variant
    // {union_name}::{name}", and a TOML table that names undeclared keys is
    // refused with all of them at once ("unexpected keys in table: a, b,
    // available keys: k"). On the JSON roads the record's own policy for
    // unknown keys holds.
    bool read_variant(const Value& v, void* record, ReadCtx& ctx, std::string_view union_name) const;

protected:
    void add(std::shared_ptr<FieldBase> field);
    void refresh_names();
    FieldBase& last();

    std::string name_;
    std::string expecting_;
    std::vector<std::shared_ptr<FieldBase>> fields_;
    std::vector<std::string_view> names_;  // declared keys, for the unknown-field message
    bool ignore_unknown_ = false;
    bool array_form_ = true;

private:
    bool read_as(const Value& v, void* record, ReadCtx& ctx, const std::string& expecting) const;
    bool read_table(const Value& v, void* record, ReadCtx& ctx) const;
    bool read_array(const Value& v, void* record, ReadCtx& ctx, const std::string& expecting) const;
    int find(std::string_view key) const;
};

template <class M>
struct is_optional : std::false_type {};
template <class M>
struct is_optional<std::optional<M>> : std::true_type {};

// Whether a member type holds secret texts (alone, optional, in a list or as
// map values).
template <class M>
struct holds_secret : std::false_type {};
template <>
struct holds_secret<SecretString> : std::true_type {};
template <class M>
struct holds_secret<std::optional<M>> : holds_secret<M> {};
template <class M>
struct holds_secret<std::vector<M>> : holds_secret<M> {};
template <class M>
struct holds_secret<std::map<std::string, M>> : holds_secret<M> {};

// Equality over declared fields: nested records by their own fields,
// containers and variants element by element, other values by `==`.
template <class M>
bool same_value(const M& a, const M& b) {
    if constexpr (requires { M::record(); }) {
        return M::record().same(&a, &b);
    } else if constexpr (is_optional<M>::value) {
        return a.has_value() == b.has_value() && (!a || same_value(*a, *b));
    } else if constexpr (requires { typename M::value_type; a.size(); a.begin(); } && !std::is_same_v<M, std::string>) {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (!same_value(*i, *j)) return false;
        return true;
    } else if constexpr (requires { a.index(); a.valueless_by_exception(); }) {
        auto same_alternative = [](const auto& x, const auto& y) {
            if constexpr (std::is_same_v<decltype(x), decltype(y)>) return same_value(x, y);
            else return false;
        };
        return a.index() == b.index() && std::visit(same_alternative, a, b);
    } else if constexpr (requires { a.first; a.second; }) {
        return same_value(a.first, b.first) && same_value(a.second, b.second);
    } else if constexpr (std::is_empty_v<M>) {
        return true;  // a variant's alternative without data
    } else {
        return a == b;
    }
}

template <class T, class M, class C>
class FieldImpl final : public FieldBase {
public:
    FieldImpl(M T::*member, C codec) : member_(member), codec_(std::move(codec)) {}
    bool read(const Value& v, void* record, ReadCtx& ctx) const override {
        M value{};
        if (!codec_.read(v, value, ctx)) return false;
        static_cast<T*>(record)->*member_ = std::move(value);
        return true;
    }
    Value write(const void* record, WriteCtx& ctx) const override {
        return codec_.write(static_cast<const T*>(record)->*member_, ctx);
    }
    bool same(const void* a, const void* b) const override {
        return same_value(static_cast<const T*>(a)->*member_, static_cast<const T*>(b)->*member_);
    }

private:
    M T::*member_;
    C codec_;
};

template <class T>
class Record : public RecordCore {
public:
    explicit Record(std::string name) : RecordCore(std::move(name)) {}

    template <class M>
    Record& field(std::string key, M T::*member) {
        return field(std::move(key), member, default_codec_t<M>{});
    }
    template <class M, class C>
    Record& field(std::string key, M T::*member, C codec) {
        auto f = std::make_shared<FieldImpl<T, M, C>>(member, std::move(codec));
        f->key = std::move(key);
        if constexpr (is_optional<M>::value) f->presence = Presence::Optional;
        f->secret = holds_secret<M>::value;
        add(std::move(f));
        return *this;
    }

    Record& required() { return set_presence(Presence::Required); }
    Record& defaulted() { return set_presence(Presence::Defaulted); }
    Record& optional() { return set_presence(Presence::Optional); }
    Record& alias(std::string second_key) {
        last().aliases.push_back(std::move(second_key));
        return *this;
    }
    Record& secret() {
        last().secret = true;
        return *this;
    }
    Record& omit_when_unset() { return set_policy(WritePolicy::OmitUnset); }
    Record& omit_when_false() { return set_policy(WritePolicy::OmitFalse); }
    Record& omit_when_empty() { return set_policy(WritePolicy::OmitEmpty); }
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
    Record& set_presence(Presence p) {
        last().presence = p;
        return *this;
    }
    Record& set_policy(WritePolicy p) {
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
ReadResult<T> read_value(const Value& v, Road road, const C& codec = C{}) {
    ReadCtx ctx(road);
    T out{};
    if (!codec.read(v, out, ctx)) return std::move(ctx.error);
    return out;
}

// A parsed TOML document (parse_toml) or any TOML-road tree.
template <class T>
ReadResult<T> read_toml(const Value& doc) {
    return read_value<T>(doc, Road::Toml);
}

// The parsed tree is wiped afterwards: it may have held secrets.
template <class T>
ReadResult<T> read_toml_text(std::string_view text) {
    auto doc = parse_toml(text);
    if (!doc) return std::move(doc).error();
    ReadResult<T> out = read_toml<T>(*doc);
    wipe(*doc);
    return out;
}

// JSON text: members in text order, repeated keys refused, null is absent for
// optional values, errors with line and column.
// (The parsed tree is wiped afterwards: it may have held secrets.)
template <class T>
ReadResult<T> read_json(std::string_view text, const JsonOptions& options = {}) {
    auto doc = parse_json(text, options);
    if (!doc) return std::move(doc).error();
    ReadResult<T> out = read_value<T>(*doc, Road::JsonText);
    wipe(*doc);
    return out;
}

// A JSON value tree: keys sorted, the last of repeated keys wins.
template <class T>
ReadResult<T> read_json_value(const Value& v) {
    return read_value<T>(v, Road::JsonValue);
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
    auto tree = to_value(in, Syntax::Toml);
    if (!tree) return std::move(tree).error();
    return write_toml(*tree);
}

template <class T>
Result<std::string> to_json(const T& in, JsonStyle style = JsonStyle::Pretty) {
    auto tree = to_value(in, Syntax::Json);
    if (!tree) return std::move(tree).error();
    return write_json(*tree, style);
}

}  // namespace corvane::config
