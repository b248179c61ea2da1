#pragma once
// Colour of command output, decided once per process from the environment:
// CLICOLOR_FORCE other than "0" forces it on, else NO_COLOR turns it off, else
// it is on when CLICOLOR is not "0" and standard output is a terminal.
#include <string>
#include <string_view>

namespace corvane::cli {

bool color_enabled();

// Forgets the cached decision (tests, and after --output replaced stdout).
void reset_color_decision();

// SGR codes used by the program's output.
namespace sgr {
inline constexpr std::string_view reset = "\x1b[0m";
inline constexpr std::string_view bold = "\x1b[1m";
inline constexpr std::string_view dim = "\x1b[2m";
inline constexpr std::string_view red = "\x1b[31m";
inline constexpr std::string_view green = "\x1b[32m";
inline constexpr std::string_view yellow = "\x1b[33m";
inline constexpr std::string_view blue = "\x1b[34m";
inline constexpr std::string_view magenta = "\x1b[35m";
inline constexpr std::string_view cyan = "\x1b[36m";
// An attribute and a colour in one sequence.
inline constexpr std::string_view bold_red = "\x1b[1;31m";
inline constexpr std::string_view bold_green = "\x1b[1;32m";
inline constexpr std::string_view bold_yellow = "\x1b[1;33m";
inline constexpr std::string_view bold_cyan = "\x1b[1;36m";
}  // namespace sgr

// `text` wrapped in `code` and a reset, always.
std::string paint_always(std::string_view text, std::string_view code);
// `text` wrapped in `code` and a reset when colour is enabled, else unchanged.
std::string paint(std::string_view text, std::string_view code);

}  // namespace corvane::cli
