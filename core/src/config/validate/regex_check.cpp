#include "config/validate/regex_check.hpp"

#include <re2/re2.h>

#include "config/validate/regex_limits.hpp"

namespace corvane::config {

StepResult compile_validation_regex(std::string_view pattern, std::string_view label) {
    const std::string prefix = "Invalid regex in " + std::string(label) + ": ";
    if (std::optional<std::string> nesting = regex_nesting_error(pattern)) return config_validation(prefix + *nesting);
    RE2::Options options;
    options.set_log_errors(false);
    options.set_max_mem(kRegexMemoryBudget);
    RE2 re(re2::StringPiece(pattern.data(), pattern.size()), options);
    if (re.ok()) return std::nullopt;
    return config_validation(prefix + re.error());
}

}  // namespace corvane::config
