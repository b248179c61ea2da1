#pragma once
// gzip (RFC 1952) of a whole buffer, as the support bundle writes it: DEFLATE
// at level 6, a header with no file name or comment, modification time 0 and
// operating system 255 (unknown), so the same input always gives the same
// bytes.
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::cli::bundle {

Result<std::string> gzip_compress(std::string_view data);

}  // namespace corvane::cli::bundle
