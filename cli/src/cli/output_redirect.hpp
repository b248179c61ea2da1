#pragma once
// `--output`: the named file replaces standard output for the rest of the
// run, but only inside the home directory, the temporary directories or the
// working directory, never through "..", and the checks concern the very file
// that is opened.
#include <optional>
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::cli {

// True when `path` is relative, or lies under one of the safe prefixes
// ("/tmp", "/var/tmp", "/private/tmp", "/private/var/tmp", the home
// directory, the current directory), compared component by component.
bool is_safe_output_path(std::string_view path);

// Redirects standard output to `path` when it is set; returns the file's own
// descriptor (to be closed after the dispatcher returns), or none.
Result<std::optional<int>> redirect_output(const std::optional<std::string>& path);

}  // namespace corvane::cli
