#pragma once
// The application/x-www-form-urlencoded serializer.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::net::whatwg {

// One name or value: ASCII letters, digits and "*-._" kept, space as "+",
// every other byte of the UTF-8 text as "%" and two upper-case hex digits.
std::string form_urlencode(std::string_view text);

// "name=value" pairs joined with "&".
std::string form_urlencode(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace corvane::net::whatwg
