#include "config/validate/regex_check.hpp"

#include <re2/re2.h>

namespace corvane::config {

StepResult compile_validation_regex(std::string_view pattern, std::string_view label) {
    RE2::Options options;
    options.set_log_errors(false);
    RE2 re(re2::StringPiece(pattern.data(), pattern.size()), options);
    if (re.ok()) return std::nullopt;
    return config_validation("Invalid regex in " + std::string(label) + ": " + re.error());
}

}  // namespace corvane::config
