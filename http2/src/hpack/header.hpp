#pragma once
// One header field as HPACK coders see it: a regular field or one of the six
// pseudo-headers, with its entry size (RFC 7541 section 4.1, pseudo-header
// names counted with their colon).
#include <cstdint>
#include <string_view>

#include "bytes/bytes.hpp"

namespace corvane::h2::hpack {

struct Header {
    enum class Kind : uint8_t { Field, Authority, Method, Scheme, Path, Protocol, Status };

    Kind kind = Kind::Field;
    Bytes name;   // Field only, lower case
    Bytes value;  // the field value, the pseudo-header's text, the method, or the status digits
    uint16_t status = 0;     // Status only
    bool sensitive = false;  // Field only: never indexed

    static Header field(Bytes name, Bytes value, bool sensitive = false) {
        return Header{Kind::Field, std::move(name), std::move(value), 0, sensitive};
    }
    static Header pseudo(Kind kind, Bytes value) {
        return Header{kind, {}, std::move(value), 0, false};
    }
    // `digits` are the three ASCII digits of `code`.
    static Header make_status(uint16_t code, Bytes digits) {
        return Header{Kind::Status, {}, std::move(digits), code, false};
    }

    // ":authority", ..., or the field name.
    std::string_view name_text() const;
    // name length + value length + 32.
    size_t size() const { return name_text().size() + value.size() + 32; }
};

// ":authority" for Authority, ...; empty for Field.
std::string_view pseudo_name(Header::Kind kind);

// RFC 7541 Appendix A: index 1 to 61.
inline constexpr size_t kStaticTableLen = 61;
struct StaticEntry {
    std::string_view name;
    std::string_view value;
};
const StaticEntry& static_entry(size_t index);
// The entry at `index` (1 to 61) as a Header sharing static text.
Header static_header(size_t index);

}  // namespace corvane::h2::hpack
