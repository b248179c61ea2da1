#pragma once
// Text-level scanning used by the environment substitution: where a line's
// comment begins (following strings that span lines) and how a value is
// written inside a double-quoted string.
#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::config {

// The syntax of a configuration text. Both JSON forms (with and without
// comments) are `Json`.
enum class TextKind { Toml, Json };

// The quote character ('"' or '\'') of a multi-line string still open at the
// end of the previous line, or 0 when none is open.
struct MultilineState {
    char quote = 0;
};

// Byte offset at which `line` (without its line feed) starts a comment ("#" or
// "//" outside strings), or the line's length. Updates `state` for the next line.
size_t find_comment_start(std::string_view line, MultilineState& state);

// `value` written for the inside of a double-quoted string of the given syntax:
// quotes escaped, valid escape sequences kept, stray backslashes doubled, a tab
// as "\t" in JSON.
std::string escape_env_value(std::string_view value, TextKind kind);

}  // namespace corvane::config
