#pragma once
// The two text steps that turn JSON with comments into plain JSON before a
// configuration file is redacted. They never fail: what is left that is not
// JSON makes the JSON reader fail afterwards. (The loader's own stripping,
// config/engine/jsonc.hpp, is stricter and also takes "#" comments.)
//
//   remove_trailing_commas(strip_comments_leniently(text))  -> plain JSON text
#include <string>
#include <string_view>

namespace corvane::config {

// Drops "//" line comments (their line feed kept) and "/* */" block comments
// (an unterminated one drops the rest) outside string literals. Any other
// "/" is copied; "#" is not a comment.
std::string strip_comments_leniently(std::string_view text);

// Replaces each comma that only white space separates from a following "}"
// or "]" (outside string literals) with one space, so the text keeps its
// length and its line breaks.
std::string remove_trailing_commas(std::string_view text);

}  // namespace corvane::config
