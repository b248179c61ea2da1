#pragma once
// The checks of one director entry and step 4 of the validator (the
// top-level `[[directors]]`). The known backend names are the caller's: all
// top-level backends for a top-level director, the same site's backends for
// a site's director.
#include <string>
#include <unordered_set>
#include <vector>

#include "config/validate/step.hpp"

namespace corvane::config {

struct DirectorConfig;

using BackendNames = std::unordered_set<std::string>;

// Every problem of `director`: an empty name, then no members at all or one
// text per member not among `known` (exact comparison, list order, a repeated
// member reported each time). Empty when the entry is acceptable.
std::vector<std::string> validate_directors(const DirectorConfig& director,
                                            const BackendNames& known);

// Step 4: unique names, then each entry's problems (the first one fails).
StepResult check_top_level_directors(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
