#pragma once
// Writes the finished archive: to a new file of mode 0600 (the bundle is
// private) beside the destination, then renamed onto it, so an existing file
// is replaced whole. A destination that is a symbolic link, or exists and is
// not a regular file (a FIFO, a device, a directory), is refused and left
// alone. When anything fails, nothing is left behind.
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::cli::bundle {

// Fails with the cause under the context "writing bundle to {path}".
Result<void> write_bundle_file(const std::string& path, std::string_view bytes);

}  // namespace corvane::cli::bundle
