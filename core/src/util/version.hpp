#pragma once
#include <string_view>

namespace corvane {
// The program's one version number: version output, support bundle,
// dashboard title and fetcher user agents all read it from here.
inline constexpr std::string_view kVersion = "1.9.0";
inline constexpr std::string_view kProgramName = "corvane-cli";
}  // namespace corvane
