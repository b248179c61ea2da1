/*
 * Finds enumeration entries by name and reads the shapes a named value may take. `read_tag` finds
 * the name and any payload, and `read` then has `read_unit` check that the payload holds no data.
 * Which shapes are accepted depends on `ctx.toml()`, `ctx.json()` and `ctx.buffered`.
 */
#include "config/engine/enum_codec.hpp"

namespace corvane::config {

// `accepted_` lists each name followed by its second names, the order in which `unknown_variant`
// prints them.
EnumNames::EnumNames(std::vector<Entry> entries) : entries_(std::move(entries)) {
    for (const Entry& e : entries_) {
        accepted_.push_back(e.name);
        for (std::string_view alias : e.aliases) accepted_.push_back(alias);
    }
}

int EnumNames::find(std::string_view name) const {
    // The search runs in declaration order, so a name shared by two entries finds the first of
    // them.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) return int(i);
        for (std::string_view alias : entries_[i].aliases)
            if (alias == name) return int(i);
    }
    return -1;
}

std::string EnumNames::unknown_variant(std::string_view name) const {
    return "unknown variant `" + std::string(name) + "`, expected " + expected_names(accepted_);
}

bool EnumNames::read(const Value& v, size_t& entry, ReadCtx& ctx) const {
    const Value* payload = nullptr;
    if (!read_tag(v, entry, payload, ctx)) return false;
    return payload == nullptr || read_unit(*payload, ctx);
}

bool EnumNames::read_tag(const Value& v, size_t& entry, const Value*& payload, ReadCtx& ctx) const {
    auto by_name = [&](std::string_view name, Position at) {
        int i = find(name);
        if (i < 0) return ctx.fail_at(unknown_variant(name), at);
        entry = size_t(i);
        return true;
    };
    payload = nullptr;
    if (v.is_string()) return by_name(v.as_string(), ctx.where(v));
    // Unbuffered TOML takes a table of exactly one member and reports an unknown name at the start
    // of its key. JSON and buffered reads need an object of one member and point at the end of the
    // key.
    if (ctx.toml() && !ctx.buffered) {
        if (!v.is_table()) return ctx.fail("wanted string or table", v);
        const auto& members = v.members();
        if (members.empty()) return ctx.fail("wanted exactly 1 element, found 0 elements", v);
        if (members.size() > 1) return ctx.fail("wanted exactly 1 element, more than 1 element", v);
        payload = &members[0].value;
        return by_name(members[0].key, members[0].key_pos);
    }
    if (!v.is_table() || v.members().size() != 1) return ctx.fail_at("expected value", v.pos);
    payload = &v.members()[0].value;
    return by_name(v.members()[0].key, v.members()[0].key_end);
}

bool EnumNames::read_unit(const Value& payload, ReadCtx& ctx) {
    if (ctx.json() || ctx.buffered) return payload.is_null() || ctx.invalid_type(payload, "unit");
    if (payload.is_table())
        return payload.members().empty() || ctx.fail("expected empty table", payload);
    if (payload.is_array())
        return payload.items().empty() || ctx.fail("expected empty array", payload);
    // Any other TOML payload fails with a message that names its kind.
    return ctx.fail("expected table, found " + std::string(kind_name(payload.kind())), payload);
}

}  // namespace corvane::config
