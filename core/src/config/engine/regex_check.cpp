/*
 * Compiles a configured pattern under the engine's limits and discards the result, then charges
 * the compiled regex to the active budget; a compile failure or a budget refusal becomes a
 * validation error.
 */
#include "config/engine/regex_check.hpp"

#include "config/engine/regex_engine.hpp"

namespace corvane::config {

std::optional<ConfigError> compile_validation_regex(std::string_view pattern,
                                                    std::string_view label) {
    std::string error;
    if (auto re = compile_regex(pattern, &error)) {
        if (auto over = charge_regex_budget(*re, label)) return config_validation(std::move(*over));
        return std::nullopt;
    }
    return config_validation("Invalid regex in " + std::string(label) + ": " + error);
}

}  // namespace corvane::config
