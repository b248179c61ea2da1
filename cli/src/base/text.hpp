#pragma once
// Pure helpers that turn server data into terminal text.
#include <cstdint>
#include <string>
#include <string_view>

#include "util/terminal_escape.hpp"

namespace corvane::cli {

// "{} B", "{:.1} KB", "{:.1} MB" or "{:.1} GB" with binary multiples.
std::string format_bytes(uint64_t bytes);

// At most `limit` characters (Unicode scalar values); a longer text keeps its
// first limit-3 characters followed by "...".
std::string truncate_with_ellipsis(std::string_view text, size_t limit);

// `text` padded with blanks to `width` characters (Unicode scalar values), on
// the right (align_left) or on the left (align_right); a longer text is whole.
std::string align_left(std::string_view text, size_t width);
std::string align_right(std::string_view text, size_t width);

// The control-character escaping of outside text (escape_control_chars and
// its cursor form) lives with the core's utilities, so that the core's own
// messages use it too; its names are the command line's as well.
using corvane::append_escaped_control_chars;
using corvane::escape_control_chars;
using corvane::escaped_bound;
using corvane::escaped_on_a_terminal;
using corvane::write_escaped_control_chars;

}  // namespace corvane::cli
