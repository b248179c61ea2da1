/*
 * Masks secrets when a section's value tree is written back, and checks the value's shape when it
 * is read. On write, hide_secrets copies the tree and hands the value of each secret key to
 * redacted, which keeps the shape and masks every leaf.
 */
#include "config/engine/section_codec.hpp"

#include <algorithm>

namespace corvane::config {
namespace {

// Arrays and tables keep their shape, so {a = [1, 2]} becomes {a = ["[REDACTED]", "[REDACTED]"]},
// and an empty table or array stays empty.
Value redacted(const Value& v) {
    if (v.is_array()) {
        Value out = Value::array();
        for (const Value& item : v.items()) out.push(redacted(item));
        return out;
    }
    if (v.is_table()) {
        Value out = Value::table();
        for (const Member& m : v.members())
            out.members().push_back(Member{m.key, {}, {}, redacted(m.value)});
        return out;
    }
    return Value("[REDACTED]");
}

Value hide_secrets(const Value& v, const std::vector<std::string_view>& keys) {
    if (v.is_array()) {
        Value out = Value::array();
        for (const Value& item : v.items()) out.push(hide_secrets(item, keys));
        return out;
    }
    if (!v.is_table()) return v;
    Value out = Value::table();
    for (const Member& m : v.members()) {
        // The key must match exactly, at any depth; a matched subtree is not searched further
        // because all of it gets redacted.
        bool secret = std::find(keys.begin(), keys.end(), m.key) != keys.end();
        out.members().push_back(
            Member{m.key, {}, {}, secret ? redacted(m.value) : hide_secrets(m.value, keys)});
    }
    return out;
}

}  // namespace

bool SectionCodec::read(const Value& v, Value& out, ReadCtx& ctx) const {
    if (!v.is_table() && !v.is_array())
        return ctx.invalid_type(v, "struct " + std::string(record_name));
    return codecs::toml_value.read(v, out, ctx);
}

Value SectionCodec::write(const Value& in, WriteCtx&) const {
    // With no secret keys the tree is returned as read, and no copy is walked.
    if (secret_keys.empty()) return in;
    return hide_secrets(in, secret_keys);
}

}  // namespace corvane::config
