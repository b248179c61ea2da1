#pragma once
#include "util/error.hpp"

namespace corvane::cli::admin {

// Asks on standard error whether to clear the whole cache and reads one line
// of standard input: true when the answer, trimmed of white space, is "yes".
// End of input counts as an empty answer.
Result<bool> confirm_cache_clear();

}  // namespace corvane::cli::admin
