#include "config/engine/union_codecs.hpp"

namespace corvane::config {

bool InternalTag::split(const Value& v, size_t& entry, Value& rest, ReadCtx& ctx) const {
    if (!v.is_table()) return ctx.invalid_type(v, "internally tagged enum " + std::string(type_name));
    const Member* tag = nullptr;
    for (const Member* m : visit_order(v, ctx.road))
        if (m->key == tag_key) {
            tag = m;
            break;
        }
    if (!tag) return ctx.fail_at("missing field `" + std::string(tag_key) + "`", ctx.toml() ? v.pos : v.end);
    if (!tag->value.is_string()) return ctx.invalid_type(tag->value, "variant identifier");
    int found = names.find(tag->value.as_string());
    if (found < 0) return ctx.fail(names.unknown_variant(tag->value.as_string()), tag->value);
    entry = size_t(found);
    rest = Value::table();
    rest.pos = v.pos;
    rest.end = v.end;
    for (const Member& m : v.members())
        if (&m != tag) rest.members().push_back(m);
    return true;
}

}  // namespace corvane::config
