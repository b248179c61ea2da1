#pragma once
// The regular-expression engine as the checks use it: RE2 held to the
// engine limits of the proxy (a compiled pattern, or a combined set as a
// whole, of at most 10 MiB; groups nested at most 250 deep). Engine error
// texts are passed on unchanged.
//
//   std::string error;
//   auto re = compile_regex(pattern, &error);   // null and `error` set on refusal
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <re2/re2.h>
#include <re2/set.h>

namespace corvane::config {

inline constexpr size_t kRegexSizeLimit = 10 * 1024 * 1024;
inline constexpr size_t kRegexNestLimit = 250;

// The deepest group nesting of `pattern`: parentheses outside character
// classes, escapes and \Q...\E literals. RE2 itself sets no bound on nesting.
size_t regex_group_depth(std::string_view pattern);

// Compiles `pattern` as written (unanchored, no flags added). On refusal
// returns null and stores the engine's error text in `error`.
std::unique_ptr<re2::RE2> compile_regex(std::string_view pattern, std::string* error);

// One unanchored combined set of `patterns`, held to the size limit as a
// whole. On refusal returns null and stores the engine's error text.
std::unique_ptr<re2::RE2::Set> compile_regex_set(const std::vector<std::string_view>& patterns, std::string* error);

}  // namespace corvane::config
