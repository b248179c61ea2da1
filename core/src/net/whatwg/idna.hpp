#pragma once
// Domain to ASCII: UTS #46 ToASCII as the URL Standard uses it (no hyphen,
// STD3 or DNS-length checks; bidi and joiner checks on; non-transitional).
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::net::whatwg {

// `domain` is UTF-8. An ASCII domain with no "xn--" label is only lower-cased;
// anything else goes through ICU's UTS #46 mapping, and an ASCII domain that
// the mapping refuses is lower-cased too. Fails with "domain-to-ASCII".
Result<std::string> domain_to_ascii(std::string_view domain);

}  // namespace corvane::net::whatwg
