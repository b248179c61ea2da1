#pragma once
// Values with several shapes, held in a std::variant.
//
// Untagged: the shapes are tried in order on the whole value; the first that
// reads wins. None: "data did not match any variant of untagged enum {name}".
// The shapes read with `ReadCtx::buffered` set (no surplus array values, no
// TOML one-key table for an enumeration name).
//   .field("path", &Rule::path, untagged<StringMatch>("StringMatch"))
//
// Externally tagged: "name" for an alternative without data (an empty struct
// without a record), { name = data } / {"name": data} otherwise. The data of
// an alternative derived from `Newtype<T>` (config/engine/newtype.hpp) is one
// T; that of an alternative with a record is read as a struct variant
// (RecordCore::read_variant). A bare name of an alternative with data is
// refused: "invalid type: unit variant, expected newtype variant" (or
// "... struct variant").
//   .field("strategy", &Director::strategy,
//          tagged<Strategy>("Strategy", {"round_robin", "weighted"}))
//
// Internally tagged: a table whose `tag` key (anywhere in it) names the
// alternative; the other keys are read by that alternative's record. The
// sequence form `[tag, values...]` gives the tag first and then the
// alternative's values by position. `IndexTags` says in which formats a
// non-negative integer tag picks the alternative by its position.
//   .field("sources", &Warmer::sources,
//          codecs::list(internally_tagged<Source>("WarmerSource", "type", {"sitemap", "static"},
//                                                 IndexTags::Everywhere)))
#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <variant>

#include "config/engine/enum_codec.hpp"
#include "config/engine/newtype.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

// Calls `f(std::integral_constant<size_t, I>{})` for the alternative I of the
// variant type V that `index` names.
template <class V, size_t I = 0, class F>
decltype(auto) with_alternative(size_t index, F&& f) {
    if constexpr (I + 1 == std::variant_size_v<V>)
        return f(std::integral_constant<size_t, I>{});
    else if (index == I)
        return f(std::integral_constant<size_t, I>{});
    else
        return with_alternative<V, I + 1>(index, std::forward<F>(f));
}

template <class V, class... C>
struct UntaggedCodec;

template <class... M, class... C>
struct UntaggedCodec<std::variant<M...>, C...> {
    std::string_view type_name;
    std::tuple<C...> alts;

    bool read(const Value& v, std::variant<M...>& out, ReadCtx& ctx) const {
        if (try_read<0>(v, out, ctx)) return true;
        return ctx.fail("data did not match any variant of untagged enum " + std::string(type_name),
                        v);
    }
    Value write(const std::variant<M...>& in, WriteCtx& ctx) const {
        return with_alternative<std::variant<M...>>(in.index(), [&](auto i) -> Value {
            return std::get<i.value>(alts).write(std::get<i.value>(in), ctx);
        });
    }

  private:
    template <size_t I>
    bool try_read(const Value& v, std::variant<M...>& out, const ReadCtx& ctx) const {
        if constexpr (I == sizeof...(M)) {
            return false;
        } else {
            ReadCtx attempt(ctx.format);
            attempt.buffered = true;
            std::variant_alternative_t<I, std::variant<M...>> value{};
            if (std::get<I>(alts).read(v, value, attempt)) {
                out.template emplace<I>(std::move(value));
                return true;
            }
            return try_read<I + 1>(v, out, ctx);
        }
    }
};

template <class V>
struct untagged_of;
template <class... M>
struct untagged_of<std::variant<M...>> {
    using type = UntaggedCodec<std::variant<M...>, default_codec_t<M>...>;
};

// An untagged union whose shapes read with their types' default codecs.
template <class V>
typename untagged_of<V>::type untagged(std::string_view type_name) {
    return {type_name, {}};
}

// An alternative that carries no data: an empty type without a record.
template <class A>
constexpr bool is_unit_alternative = std::is_empty_v<A> && !requires {
    A::record();
};

// An alternative that carries one value of another type (see Newtype).
template <class A>
constexpr bool is_newtype_alternative = requires {
    typename A::newtype_inner;
};

// The names of a union's alternatives, in order.
template <size_t N>
EnumNames names_without_aliases(const std::array<std::string_view, N>& names) {
    std::vector<EnumNames::Entry> list;
    for (std::string_view n : names) list.push_back({n, {}});
    return EnumNames(std::move(list));
}

template <class V>
struct TaggedCodec;

template <class... M>
struct TaggedCodec<std::variant<M...>> {
    TaggedCodec(std::string_view type, std::array<std::string_view, sizeof...(M)> names)
        : type_name(type), names_(names), table_(names_without_aliases(names)) {}

    bool read(const Value& v, std::variant<M...>& out, ReadCtx& ctx) const {
        size_t entry = 0;
        const Value* payload = nullptr;
        if (!table_.read_tag(v, entry, payload, ctx)) return false;
        return with_alternative<std::variant<M...>>(entry, [&](auto i) -> bool {
            using A = std::variant_alternative_t<i.value, std::variant<M...>>;
            if constexpr (is_unit_alternative<A>) {
                if (payload && !EnumNames::read_unit(*payload, ctx)) return false;
                out.template emplace<i.value>();
                return true;
            } else if constexpr (is_newtype_alternative<A>) {
                if (!payload)
                    return ctx.fail("invalid type: unit variant, expected newtype variant", v);
                A value{};
                if (!default_codec_t<typename A::newtype_inner>{}.read(*payload, value.value, ctx))
                    return false;
                out.template emplace<i.value>(std::move(value));
                return true;
            } else {
                if (!payload)
                    return ctx.fail("invalid type: unit variant, expected struct variant", v);
                A value{};
                if (!A::record().read_variant(*payload, &value, ctx, type_name)) return false;
                out.template emplace<i.value>(std::move(value));
                return true;
            }
        });
    }
    Value write(const std::variant<M...>& in, WriteCtx& ctx) const {
        return with_alternative<std::variant<M...>>(in.index(), [&](auto i) -> Value {
            using A = std::variant_alternative_t<i.value, std::variant<M...>>;
            if constexpr (is_unit_alternative<A>) {
                return Value(std::string(names_[i.value]));
            } else {
                Value data;
                if constexpr (is_newtype_alternative<A>)
                    data = default_codec_t<typename A::newtype_inner>{}.write(
                        std::get<i.value>(in).value, ctx);
                else
                    data = default_codec_t<A>{}.write(std::get<i.value>(in), ctx);
                Value table = Value::table();
                table.set(std::string(names_[i.value]), std::move(data));
                return table;
            }
        });
    }

    std::string_view type_name;

  private:
    std::array<std::string_view, sizeof...(M)> names_;
    EnumNames table_;
};

template <class V, size_t N>
TaggedCodec<V> tagged(std::string_view type_name, const std::string_view (&names)[N]) {
    return TaggedCodec<V>(type_name, std::to_array(names));
}

// The formats in which an internally tagged union takes a non-negative integer
// tag as the position of its alternative ("invalid value: integer `5`,
// expected variant index 0 <= i < 2" beyond the last); elsewhere an integer
// is refused like any tag that is no string ("expected variant identifier").
enum class IndexTags : uint8_t { Never, JsonOnly, Everywhere };

// Support for internally tagged unions (type-independent part).
struct InternalTag {
    std::string_view type_name;
    std::string_view tag_key;
    EnumNames names;
    size_t count = 0;  // alternatives
    IndexTags index_tags = IndexTags::Never;
    // Finds the tag, checks its name and copies the table without it. A TOML
    // date-time counts as a table without the tag.
    bool split(const Value& v, size_t& entry, Value& rest, ReadCtx& ctx) const;
    // The alternative that a tag value names.
    bool resolve(const Value& tag, size_t& entry, ReadCtx& ctx) const;
    // "invalid length {n}, expected {k} element(s) in sequence"
    static bool surplus(const Value& v, size_t given, size_t wanted, ReadCtx& ctx);
};

template <class V>
struct InternallyTaggedCodec;

template <class... M>
struct InternallyTaggedCodec<std::variant<M...>> {
    InternallyTaggedCodec(std::string_view type, std::string_view tag_key,
                          std::array<std::string_view, sizeof...(M)> names, IndexTags index_tags)
        : names_(names),
          tag_{type, tag_key, names_without_aliases(names), sizeof...(M), index_tags} {}

    bool read(const Value& v, std::variant<M...>& out, ReadCtx& ctx) const {
        if (v.is_array()) return read_sequence(v, out, ctx);
        size_t entry = 0;
        Value rest;
        if (!tag_.split(v, entry, rest, ctx)) return false;
        return with_alternative<std::variant<M...>>(entry, [&](auto i) -> bool {
            std::variant_alternative_t<i.value, std::variant<M...>> value{};
            if (!default_codec_t<decltype(value)>{}.read(rest, value, ctx)) return false;
            out.template emplace<i.value>(std::move(value));
            return true;
        });
    }
    Value write(const std::variant<M...>& in, WriteCtx& ctx) const {
        return with_alternative<std::variant<M...>>(in.index(), [&](auto i) -> Value {
            using A = std::variant_alternative_t<i.value, std::variant<M...>>;
            Value body = default_codec_t<A>{}.write(std::get<i.value>(in), ctx);
            Value table = Value::table();
            table.set(std::string(tag_.tag_key), Value(std::string(names_[i.value])));
            if (body.is_table())
                for (Member& m : body.members()) table.members().push_back(std::move(m));
            return table;
        });
    }

  private:
    // `[tag, values...]`: the values after the tag are the alternative's
    // record in array form, and must not outnumber its keys.
    bool read_sequence(const Value& v, std::variant<M...>& out, ReadCtx& ctx) const {
        const auto& items = v.items();
        if (items.empty())
            return ctx.fail_at("missing field `" + std::string(tag_.tag_key) + "`",
                               ctx.toml() ? v.pos : v.end);
        size_t entry = 0;
        if (!tag_.resolve(items[0], entry, ctx)) return false;
        return with_alternative<std::variant<M...>>(entry, [&](auto i) -> bool {
            using A = std::variant_alternative_t<i.value, std::variant<M...>>;
            if constexpr (requires { A::record(); }) {
                const size_t wanted = A::record().fields().size();
                Value data = Value::array();
                data.pos = v.pos;
                data.end = v.end;
                for (size_t k = 1; k < items.size() && k <= wanted; ++k) data.push(items[k]);
                A value{};
                if (!A::record().read_variant(data, &value, ctx, tag_.type_name)) return false;
                if (items.size() - 1 > wanted)
                    return InternalTag::surplus(v, items.size() - 1, wanted, ctx);
                out.template emplace<i.value>(std::move(value));
                return true;
            } else {
                return ctx.invalid_type(v, "internally tagged enum " + std::string(tag_.type_name));
            }
        });
    }

    std::array<std::string_view, sizeof...(M)> names_;
    InternalTag tag_;
};

template <class V, size_t N>
InternallyTaggedCodec<V> internally_tagged(std::string_view type_name, std::string_view tag_key,
                                           const std::string_view (&names)[N],
                                           IndexTags index_tags = IndexTags::Never) {
    return InternallyTaggedCodec<V>(type_name, tag_key, std::to_array(names), index_tags);
}

}  // namespace corvane::config
