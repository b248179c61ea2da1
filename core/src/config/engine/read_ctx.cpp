#include "config/engine/read_ctx.hpp"

namespace corvane::config {

Position ReadCtx::where(const Value& v) const {
    switch (road) {
        case Road::Toml: return v.pos;
        case Road::JsonText: return (v.is_array() || v.is_table()) ? v.pos : v.end;
        case Road::JsonValue: return {};
    }
    return {};
}

bool ReadCtx::fail(std::string message, const Value& at) { return fail_at(std::move(message), where(at)); }

bool ReadCtx::fail_at(std::string message, Position pos) {
    error = ReadError(std::move(message), road == Road::JsonValue ? Position{} : pos);
    return false;
}

bool ReadCtx::invalid_type(const Value& found, std::string_view expected) {
    return fail("invalid type: " + describe_found(found) + ", expected " + std::string(expected), found);
}

bool ReadCtx::invalid_value(const Value& found, std::string_view expected) {
    return fail("invalid value: " + describe_found(found) + ", expected " + std::string(expected), found);
}

std::string expected_names(const std::vector<std::string_view>& names) {
    std::string out;
    if (names.size() == 1) return "`" + std::string(names[0]) + "`";
    if (names.size() == 2) return "`" + std::string(names[0]) + "` or `" + std::string(names[1]) + "`";
    out = "one of ";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += '`';
        out += names[i];
        out += '`';
    }
    return out;
}

}  // namespace corvane::config
