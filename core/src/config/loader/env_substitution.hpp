#pragma once
// Replaces the "${NAME}" placeholders of a configuration text (outside
// comments) with the values of environment variables, keeping each value
// inside the string it lands in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/loader/config_result.hpp"
#include "config/loader/text_scan.hpp"
#include "util/env_lookup.hpp"

namespace corvane::config {

// Most text that the files of one configuration may hold in all, counted
// after substitution.
inline constexpr size_t kMaxConfigText = size_t{64} * 1024 * 1024;

// The refusal of a configuration whose text grows past `kMaxConfigText`
// (`max_bytes` when given), naming the file that crossed it.
ConfigError config_text_limit_error(std::string_view file, size_t max_bytes = kMaxConfigText);

// One placeholder replaced by its value, as 0-based byte offsets within its
// line (1-based `line`): where the value lies in the output and where the
// placeholder lay in the input.
struct Replacement {
    uint32_t line;
    uint32_t out_begin, out_end;
    uint32_t in_begin, in_end;
};

// The column (1-based, in bytes) in the input of what stands at `column` of
// `line` in the output; a column inside a substituted value gives the
// placeholder's first column. `replacements` in output order.
uint32_t input_column(const std::vector<Replacement>& replacements, uint32_t line, uint32_t column);

struct SubstitutionOptions {
    // How much text the substitution may produce, and the file a refusal names.
    size_t max_bytes = kMaxConfigText;
    std::string_view file;
    // When set, receives every replacement made, in output order.
    std::vector<Replacement>* replacements = nullptr;
};

// The substituted text, or `Parse` (a value with control characters, or one
// that would end a TOML literal string), `EnvVarNotFound` (every unset name,
// in order of occurrence) or `Validation` (the text grows past
// `options.max_bytes`). A text without placeholders is handed back as it is,
// without a copy; the text given is wiped in every other case.
ConfigResult<std::string> substitute_env_vars(std::string text, TextKind kind,
                                              const EnvLookup& lookup = process_env,
                                              const SubstitutionOptions& options = {});

}  // namespace corvane::config
