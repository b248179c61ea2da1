#pragma once
// The record engine's internals behind `Record<T>` (config/engine/record.hpp):
// the type-erased field, the type-independent reader and writer that walk the
// fields, and the per-member-type helpers. Nothing outside the engine names
// these.
#include <cstdint>
#include <map>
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
#include "config/engine/value.hpp"
#include "util/secret_string.hpp"
#include "util/wipe_guard.hpp"

namespace corvane::config {
template <class T>
struct RecordCodec;
}  // namespace corvane::config

namespace corvane::config::detail {

class RecordCore;
class JsonParser;  // config/engine/detail/json_parser.hpp

// A callable passed down for the length of one call, without a copy.
template <class Signature>
class FunctionRef;
template <class R, class... Args>
class FunctionRef<R(Args...)> {
  public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef>) FunctionRef(F&& f)
        : object_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(
                  std::forward<Args>(args)...);
          }) {}
    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

  private:
    void* object_;
    R (*call_)(void*, Args...);
};

// JSON text read while it is parsed (RecordCore::read_streamed): the byte
// that starts the next value, the next value whole, and an array item by
// item (`item()` reads one item at the parser).
char json_peek(JsonParser& in);
bool json_value(JsonParser& in, Value& out);
bool json_items(JsonParser& in, FunctionRef<bool()> item);
// One JSON document read by `read` (which reads its one value at the
// parser): true when it read and only white space follows; otherwise
// `ctx.error` holds the syntax or reading error met first.
bool read_json_document(std::string_view text, const JsonOptions& options, ReadCtx& ctx,
                        FunctionRef<bool(JsonParser&)> read);

// The records a field holds when its codec writes each as the record's own
// table: one record, an optional one or a list of them. The text writers
// walk these without building their trees.
struct NestedRecords {
    enum class Shape : uint8_t { None, One, Optional, List };
    Shape shape = Shape::None;
    const RecordCore* core = nullptr;
    const char* first = nullptr;  // the first record; the others follow at `stride`
    size_t count = 0;
    size_t stride = 0;
    const void* at(size_t i) const { return first + i * stride; }
};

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
    // The same from JSON text at the parser, read while it is parsed.
    virtual bool read_streamed(JsonParser& in, void* record, ReadCtx& ctx) const = 0;
    virtual Value write(const void* record, WriteCtx& ctx) const = 0;
    // The field holds the same value in both records.
    virtual bool same(const void* a, const void* b) const = 0;
    // The nested records the field holds (Shape::None when its codec is not
    // a plain record, optional record or list of records).
    virtual NestedRecords nested(const void* record) const = 0;

    std::string key;
    std::vector<std::string> aliases;
    Presence presence = Presence::Defaulted;
    WritePolicy policy = WritePolicy::Always;
    // Reads the table's keys that no other field names, and writes its own
    // keys into the enclosing table (its codec must read and write tables).
    bool flatten = false;
    // The value is a secret: a reading error shows "[REDACTED]" in its place.
    bool secret = false;
    // `key` is one word (see `word_key`), set when the field is added: the
    // writers then write it as it is.
    bool word = false;
    // The field's codec writes nested records (`nested` may list some).
    bool nests = false;
    // The declared record of the table under the key (alone, optional or in
    // a list), or of each value of the map under it; null for any other
    // codec. Called, not stored, so records may name each other in any order.
    const RecordCore* (*schema)() = nullptr;
    // The table under the key is a map: its keys are the operator's names.
    bool free_names = false;
};

// The type-independent part of a record declaration: the generic reader and
// writer walk the fields through it.
class RecordCore {
  public:
    explicit RecordCore(std::string name) : name_(std::move(name)), expecting_("struct " + name_) {}

    const std::string& name() const { return name_; }
    const std::string& expecting() const { return expecting_; }  // "struct X"
    const std::vector<std::shared_ptr<FieldBase>>& fields() const { return fields_; }
    // Whether a field of the record is a secret.
    bool holds_secrets() const;

    bool read(const Value& v, void* record, ReadCtx& ctx) const;
    // The record from JSON text at the parser (`ctx` reads JSON text). An
    // object's members are read as they are parsed, so a repeated or
    // unknown key fails where it stands, before the rest of the text is
    // parsed, and the value of an ignored key is checked without being
    // built; other forms, and records with a flattened field, are parsed
    // whole first. A false return with `in` failed is a syntax error (the
    // parser holds it), else `ctx.error` holds the error.
    bool read_streamed(JsonParser& in, void* record, ReadCtx& ctx) const;
    Value write(const void* record, WriteCtx& ctx) const;

    // One written member of a record: a value, or nested records that a text
    // writer walks in place (`value` is then unused). Members the write
    // policies leave out are not listed; an unset optional record is listed
    // (as null) only when its field's policy keeps absent values.
    struct Entry {
        std::string_view key;
        Value value;
        NestedRecords nested;
        bool word = false;  // `key` is known to be one word
        bool is_null() const {
            return nested.shape == NestedRecords::Shape::None
                       ? value.is_null()
                       : nested.shape == NestedRecords::Shape::Optional && nested.count == 0;
        }
    };
    // Appends the record's members to `entries` in writing order (flattened
    // fields' members in place), with the write policies applied. Nested
    // records are listed unwritten. The keys point into the declaration or
    // into `keep` (the flattened fields' written tables).
    void write_entries(const void* record, WriteCtx& ctx, std::vector<Value>& keep,
                       std::vector<Entry>& entries) const;
    bool same(const void* a, const void* b) const;
    // Reads the record as the data of the struct variant `{union_name}::{name}`
    // of an externally tagged union: messages expect "struct variant
    // {union_name}::{name}", and a TOML table that names undeclared keys is
    // refused with all of them at once ("unexpected keys in table: a, b,
    // available keys: k"). In the JSON formats the record's own policy for
    // unknown keys holds.
    bool read_variant(const Value& v, void* record, ReadCtx& ctx,
                      std::string_view union_name) const;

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
    // The error for a key that no field names (its value lies from
    // `value_pos` to `value_end`).
    bool unknown_field(const std::string& key, Position value_pos, Position value_end,
                       Position key_at, ReadCtx& ctx) const;
    int find(std::string_view key) const;
};

template <class M>
struct is_optional : std::false_type {};
template <class M>
struct is_optional<std::optional<M>> : std::true_type {};

template <class C>
struct is_list_codec : std::false_type {};
template <class C>
struct is_list_codec<ListCodec<C>> : std::true_type {};
template <class C>
struct is_optional_codec : std::false_type {};
template <class C>
struct is_optional_codec<OptionalCodec<C>> : std::true_type {};

// Reads `out` with `codec` from JSON text at the parser: records, lists and
// optional values as their text is parsed, any other value parsed whole
// first (and wiped afterwards: it may have held a secret).
template <class C, class M>
bool read_streamed(const C& codec, JsonParser& in, M& out, ReadCtx& ctx) {
    if constexpr (std::is_same_v<C, RecordCodec<M>>) {
        return M::record().read_streamed(in, &out, ctx);
    } else if constexpr (is_list_codec<C>::value && !std::is_same_v<M, std::vector<bool>>) {
        if (json_peek(in) == '[') {
            out.clear();
            return json_items(in, [&] {
                out.emplace_back();
                return read_streamed(codec.inner, in, out.back(), ctx);
            });
        }
    } else if constexpr (is_optional_codec<C>::value) {
        if (json_peek(in) != 'n') {
            typename M::value_type value{};
            if (!read_streamed(codec.inner, in, value, ctx)) return false;
            out = std::move(value);
            return true;
        }
    }
    Value v;
    if (!json_value(in, v)) return false;
    WipeOnExit wipe_v(v);
    return codec.read(v, out, ctx);
}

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
    } else if constexpr (requires {
                             typename M::value_type;
                             a.size();
                             a.begin();
                         } &&
                         !std::is_same_v<M, std::string>) {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (!same_value(*i, *j)) return false;
        return true;
    } else if constexpr (requires {
                             a.index();
                             a.valueless_by_exception();
                         }) {
        auto same_alternative = [](const auto& x, const auto& y) {
            if constexpr (std::is_same_v<decltype(x), decltype(y)>)
                return same_value(x, y);
            else
                return false;
        };
        return a.index() == b.index() && std::visit(same_alternative, a, b);
    } else if constexpr (requires {
                             a.first;
                             a.second;
                         }) {
        return same_value(a.first, b.first) && same_value(a.second, b.second);
    } else if constexpr (std::is_empty_v<M>) {
        return true;  // a variant's alternative without data
    } else {
        return a == b;
    }
}

// The nested records of a member written by codec `C`, if `C` writes them
// as plain record tables.
template <class M, class C>
NestedRecords nested_records(const M& member) {
    using Shape = NestedRecords::Shape;
    if constexpr (std::is_same_v<C, RecordCodec<M>>) {
        return {Shape::One, &M::record(), reinterpret_cast<const char*>(&member), 1, sizeof(M)};
    } else if constexpr (is_optional<M>::value) {
        using X = typename M::value_type;
        if constexpr (std::is_same_v<C, OptionalCodec<RecordCodec<X>>>) {
            return {Shape::Optional, &X::record(),
                    member ? reinterpret_cast<const char*>(&*member) : nullptr, member ? 1u : 0u,
                    sizeof(X)};
        } else {
            return {};
        }
    } else if constexpr (requires {
                             typename M::value_type;
                             member.data();
                         } &&
                         !std::is_same_v<M, std::string>) {
        using X = typename M::value_type;
        if constexpr (std::is_same_v<M, std::vector<X>> &&
                      std::is_same_v<C, ListCodec<RecordCodec<X>>>) {
            return {Shape::List, &X::record(), reinterpret_cast<const char*>(member.data()),
                    member.size(), sizeof(X)};
        } else {
            return {};
        }
    } else {
        return {};
    }
}

// What the schema says about a value read by codec `C`: the declared record
// a table of it is read into, and whether its keys are free names (a map,
// each value read by the inner codec).
struct SchemaShape {
    const RecordCore* (*record)() = nullptr;
    bool free_names = false;
};
template <class C>
struct codec_schema {
    static SchemaShape get() { return {}; }
};
template <class T>
struct codec_schema<RecordCodec<T>> {
    static SchemaShape get() {
        return {[]() -> const RecordCore* { return &T::record(); }, false};
    }
};
template <class C>
struct codec_schema<OptionalCodec<C>> : codec_schema<C> {};
template <class C>
struct codec_schema<ListCodec<C>> : codec_schema<C> {};
template <class C>
struct codec_schema<MapCodec<C>> {
    static SchemaShape get() { return {codec_schema<C>::get().record, true}; }
};
template <class S, class Check, class C>
struct codec_schema<CheckedMapCodec<S, Check, C>> : codec_schema<MapCodec<C>> {};
template <class C>
struct codec_schema<U16KeyMapCodec<C>> : codec_schema<MapCodec<C>> {};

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
    bool read_streamed(JsonParser& in, void* record, ReadCtx& ctx) const override {
        M value{};
        if (!detail::read_streamed(codec_, in, value, ctx)) return false;
        static_cast<T*>(record)->*member_ = std::move(value);
        return true;
    }
    Value write(const void* record, WriteCtx& ctx) const override {
        return codec_.write(static_cast<const T*>(record)->*member_, ctx);
    }
    bool same(const void* a, const void* b) const override {
        return same_value(static_cast<const T*>(a)->*member_, static_cast<const T*>(b)->*member_);
    }
    NestedRecords nested(const void* record) const override {
        return nested_records<M, C>(static_cast<const T*>(record)->*member_);
    }

  private:
    M T::*member_;
    C codec_;
};

}  // namespace corvane::config::detail
