#pragma once
// JSON with comments: the text steps around the JSON reader.
//
//   Result<std::string> plain = strip_json_comments(text);   // then parse_json(*plain)
//
// `strip_json_comments` blanks `/* */`, `//` and `#` comments with spaces
// (a line comment keeps its line feed, so line numbers stay true outside block
// comments) and drops every comma that stands before `]` or `}`.
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::config {

// Fails with "JSONC comment stripping failed: invalid data" on a `/` that
// starts no comment, or a text ending inside a string, a block comment or
// just after a `/`.
Result<std::string> strip_json_comments(std::string_view text);

// Extends a reader message that names one of the per-site sections that
// `[[sites]]` entries no longer accept with the explanation of its removal.
std::string add_removed_site_section_hint(std::string message);

}  // namespace corvane::config
