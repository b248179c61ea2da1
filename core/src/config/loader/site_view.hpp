#pragma once
// A `[[sites]]` entry as the steps after loading see it: its name, its host
// names in the order written, and its own cache table (null when it has none).
#include <span>
#include <string>
#include <string_view>

namespace corvane::config {

struct CacheConfig;

struct SiteView {
    std::string_view name;
    std::span<const std::string> server_names;
    CacheConfig* cache = nullptr;
};

}  // namespace corvane::config
