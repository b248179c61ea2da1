#include "config/validate/logging_checks.hpp"

#include "config/engine/log_filter_syntax.hpp"
#include "config/engine/regex_check.hpp"
#include "config/types/config.hpp"
#include "util/unicode_space.hpp"

namespace corvane::config {
namespace {

// A filter of this program's own: the default level, and its HTTP/2
// engine's events held to warnings.
constexpr std::string_view kExampleFilter = "info,muxwell=warn";

// The first comma-separated piece that is neither empty, nor a directive
// with "=", nor a level name.
std::optional<std::string_view> first_bare_non_level(std::string_view filter) {
    for (size_t start = 0;;) {
        size_t comma = filter.find(',', start);
        std::string_view piece = trim_unicode_whitespace(filter.substr(start, comma - start));
        if (!piece.empty() && piece.find('=') == std::string_view::npos &&
            !is_log_level_name(piece))
            return piece;
        if (comma == std::string_view::npos) return std::nullopt;
        start = comma + 1;
    }
}

}  // namespace

StepResult check_logging(const Config& config, const CheckContext&) {
    const std::string& level = config.logging.level;
    const std::string_view trimmed = trim_unicode_whitespace(level);
    if (trimmed.empty())
        return config_validation(
            "logging.level is empty; use trace, debug, info, warn, error or off");
    if (auto word = first_bare_non_level(trimmed)) {
        const std::string w(*word);
        return config_validation(
            "logging.level = \"" + level + "\": \"" + w +
            "\" is not a log level. The log filter would read it as the name of a log target "
            "and log nothing else. Use trace, debug, info, warn, error or off, or give a target "
            "its level (\"" +
            w + "=debug\")");
    }
    if (auto error = log_filter_error(trimmed))
        return config_validation(
            "logging.level = \"" + level + "\" is not a valid log filter (" + *error +
            "); use a level (trace, debug, info, warn, error, off) or directives such as \"" +
            std::string(kExampleFilter) + "\"");
    const auto& patterns = config.logging.request.redact_patterns;
    for (size_t i = 0; i < patterns.size(); ++i)
        if (StepResult failure = compile_validation_regex(
                patterns[i], "logging.request.redact_patterns[" + std::to_string(i) + "]"))
            return failure;
    return std::nullopt;
}

}  // namespace corvane::config
