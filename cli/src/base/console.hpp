#pragma once
// Writing command output and diagnostics. Command output goes to standard
// output (which `--output` may have replaced), diagnostics to standard error.
#include <string_view>

namespace corvane::cli {

void write_stdout(std::string_view text);
void write_stderr(std::string_view text);
// Pushes buffered command output out (after each batch of streamed lines).
void flush_stdout();

}  // namespace corvane::cli
