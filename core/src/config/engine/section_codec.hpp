#pragma once
// A configuration table whose typed record is not declared yet, held as the
// value tree it was read as and written back unchanged, except that the
// values of its secret keys (at any depth) are written "[REDACTED]" (each
// element of a list, each value of a table). A value that is not a table (or
// the array form of one) is refused as the typed record would refuse it:
// "invalid type: ..., expected struct {name}".
#include <initializer_list>
#include <string_view>
#include <vector>

#include "config/engine/codecs.hpp"

namespace corvane::config {

struct SectionCodec {
    std::string_view record_name;
    std::vector<std::string_view> secret_keys;
    bool read(const Value& v, Value& out, ReadCtx& ctx) const;
    Value write(const Value& in, WriteCtx&) const;
};

namespace codecs {
inline SectionCodec section(std::string_view record_name,
                            std::initializer_list<std::string_view> secret_keys = {}) {
    return {record_name, secret_keys};
}
}  // namespace codecs

}  // namespace corvane::config
