#pragma once
// Shell completion scripts for the whole command table, for the program name
// "corvane-cli".
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::cli {

// The script for "bash", "elvish", "fish", "powershell" or "zsh"; empty for
// any other name.
std::string completion_script(std::string_view shell);

// Writes the script to standard output as one block.
Result<void> write_completion_script(std::string_view shell);

}  // namespace corvane::cli
