#pragma once
// The host description of the support bundle: the output of `uname -a`
// (found through the search path), then the content of /etc/os-release when
// it can be read, with no separator.
#include <string>

namespace corvane::cli::bundle {

std::string system_info();

}  // namespace corvane::cli::bundle
