#pragma once
// A free-form value held as a JSON value (the JWT `required_claims`).
//
// Reading converts a TOML value kind by kind: a float that is not finite
// becomes null, a date-time the object {"$__toml_private_datetime": text};
// objects are held with their members in ascending byte order (of repeated
// JSON keys the last is kept), in every format, so both writers print them in
// that order. JSON values are taken as they are, null included.
//
// Writing: TOML has no null, so a null anywhere inside the value fails the
// TOML writer with "unsupported unit type" (it is never left out silently);
// the JSON writer writes it as null.
//
//   std::map<std::string, Value> required_claims;
//   .field("required_claims", &JwtConfig::required_claims, codecs::map(codecs::json_value))
#include "config/engine/codecs.hpp"

namespace corvane::config {

struct JsonValueCodec {
    bool read(const Value& v, Value& out, ReadCtx& ctx) const;
    Value write(const Value& in, WriteCtx& ctx) const;
};

namespace codecs {
inline const JsonValueCodec json_value{};
}  // namespace codecs

}  // namespace corvane::config
