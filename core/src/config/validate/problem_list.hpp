#pragma once
// The refusal of a check that reports every problem it found at once: a
// counted heading and one line per problem, each introduced by "\n  - ".
#include <string>
#include <string_view>
#include <vector>

#include "config/validate/step.hpp"

namespace corvane::config {

// Nothing when `problems` is empty; else "{count} {heading}:\n  - {p1}\n  - {p2}...".
inline StepResult refuse_problems(std::string_view heading,
                                  const std::vector<std::string>& problems) {
    if (problems.empty()) return std::nullopt;
    std::string text = std::to_string(problems.size()) + " " + std::string(heading) + ":";
    for (const std::string& p : problems) text += "\n  - " + p;
    return config_validation(text);
}

}  // namespace corvane::config
