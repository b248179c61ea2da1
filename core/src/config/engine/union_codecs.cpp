#include "config/engine/union_codecs.hpp"

namespace corvane::config {

// A name; on the JSON roads also the position of the alternative in
// declaration order.
bool InternalTag::read_name(const Value& tag, size_t& entry, ReadCtx& ctx) const {
    if (ctx.json() && tag.is_integer() && !tag.negative()) {
        if (tag.as_uint() >= names.size())
            return ctx.invalid_value(tag, "variant index 0 <= i < " + std::to_string(names.size()));
        entry = size_t(tag.as_uint());
        return true;
    }
    if (!tag.is_string()) return ctx.invalid_type(tag, "variant identifier");
    int found = names.find(tag.as_string());
    if (found < 0) return ctx.fail(names.unknown_variant(tag.as_string()), tag);
    entry = size_t(found);
    return true;
}

bool InternalTag::split(const Value& v, size_t& entry, Value& rest, ReadCtx& ctx) const {
    if (!v.is_table()) return ctx.invalid_type(v, "internally tagged enum " + std::string(type_name));
    const Member* tag = nullptr;
    for (const Member* m : visit_order(v, ctx.road)) {
        if (m->key != tag_key) continue;
        // Only JSON text can hold the key twice.
        if (tag) return ctx.fail_at("duplicate field `" + std::string(tag_key) + "`", m->key_end);
        tag = m;
        if (!read_name(tag->value, entry, ctx)) return false;
    }
    if (!tag) return ctx.fail_at("missing field `" + std::string(tag_key) + "`", ctx.toml() ? v.pos : v.end);
    rest = Value::table();
    rest.pos = v.pos;
    rest.end = v.end;
    for (const Member& m : v.members())
        if (&m != tag) rest.members().push_back(m);
    return true;
}

}  // namespace corvane::config
