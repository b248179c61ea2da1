/*
 * Does the type-independent work of internally tagged unions, with every error reported through
 * ReadCtx and returned as false. split finds the tag key in a table, resolve turns the tag's value
 * into the position of an alternative, and split then copies the table without the tag for that
 * alternative's record to read. TOML errors point at the start of a key or table, and JSON errors
 * point at its end.
 */
#include "config/engine/union_codecs.hpp"

namespace corvane::config {

bool InternalTag::resolve(const Value& tag, size_t& entry, ReadCtx& ctx) const {
    if (tag.is_string()) {
        int found = names.find(tag.as_string());
        if (found < 0) return ctx.fail(names.unknown_variant(tag.as_string()), tag);
        entry = size_t(found);
        return true;
    }
    // An integer tag picks by position only where index_tags allows it for the current format.
    // With count 2 under JsonOnly, a JSON tag 1 gives entry 1 and a tag 5 fails with "variant
    // index 0 <= i < 2", while a TOML integer fails as an invalid type.
    const bool by_index =
        index_tags == IndexTags::Everywhere || (index_tags == IndexTags::JsonOnly && ctx.json());
    if (!by_index || !tag.is_integer() || tag.negative())
        return ctx.invalid_type(tag, "variant identifier");
    if (tag.kind() == Kind::UInt || tag.as_uint() >= count)
        return ctx.invalid_value(tag, "variant index 0 <= i < " + std::to_string(count));
    entry = size_t(tag.as_uint());
    return true;
}

bool InternalTag::split(const Value& v, size_t& entry, Value& rest, ReadCtx& ctx) const {
    const std::string missing = "missing field `" + std::string(tag_key) + "`";
    if (v.is_datetime() && ctx.toml()) return ctx.fail_at(missing, v.pos);
    if (!v.is_table())
        return ctx.invalid_type(v, "internally tagged enum " + std::string(type_name));
    const Member* tag = nullptr;
    for (const Member* m : visit_order(v, ctx.format)) {
        if (m->key != tag_key) continue;
        // The first tag key is resolved as soon as it is met, so a bad name fails before any later
        // duplicate is seen.
        if (tag) {
            const Position at = ctx.toml() ? m->key_pos : m->key_end;
            return ctx.fail_at("duplicate field `" + std::string(tag_key) + "`", at);
        }
        if (!resolve(m->value, entry, ctx)) return false;
        tag = m;
    }
    if (!tag) return ctx.fail_at(missing, ctx.toml() ? v.pos : v.end);
    rest = Value::table();
    rest.pos = v.pos;
    rest.end = v.end;
    // The tag is skipped by address, so the other members keep their order and positions.
    for (const Member& m : v.members())
        if (&m != tag) rest.members().push_back(m);
    return true;
}

// With 3 values given and 1 wanted, the message reads "invalid length 3, expected 1 element in
// sequence".
bool InternalTag::surplus(const Value& v, size_t given, size_t wanted, ReadCtx& ctx) {
    return ctx.fail("invalid length " + std::to_string(given) + ", expected " +
                        std::to_string(wanted) + (wanted == 1 ? " element" : " elements") +
                        " in sequence",
                    v);
}

}  // namespace corvane::config
