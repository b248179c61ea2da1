#include "config/engine/json_value_codec.hpp"

#include <cmath>

namespace corvane::config {
namespace {

Value as_json(const Value& v) {
    switch (v.kind()) {
        case Kind::Float:
            return std::isfinite(v.as_float()) ? v : Value::null();
        case Kind::DateTime: {
            Value object = Value::table();
            object.set(std::string(kTomlDatetimeKey), Value(v.as_string()));
            return object;
        }
        case Kind::Array: {
            Value array = Value::array();
            array.items().reserve(v.items().size());
            for (const Value& item : v.items()) array.push(as_json(item));
            return array;
        }
        case Kind::Table: {
            Value object = Value::table();
            for (const Member* m : visit_order(v, SourceFormat::JsonValue))
                object.members().push_back(Member{m->key, {}, {}, as_json(m->value)});
            return object;
        }
        default:
            return v;
    }
}

bool holds_null(const Value& v) {
    if (v.is_null()) return true;
    for (const Value& item : v.items())
        if (holds_null(item)) return true;
    for (const Member& m : v.members())
        if (holds_null(m.value)) return true;
    return false;
}

}  // namespace

bool JsonValueCodec::read(const Value& v, Value& out, ReadCtx&) const {
    out = as_json(v);
    return true;
}

Value JsonValueCodec::write(const Value& in, WriteCtx& ctx) const {
    if (ctx.toml() && holds_null(in)) return ctx.fail("unsupported unit type");
    return in;
}

}  // namespace corvane::config
