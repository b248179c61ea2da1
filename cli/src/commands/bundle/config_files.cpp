#include "commands/bundle/config_files.hpp"

#include <algorithm>

#include "config/engine/toml_reader.hpp"
#include "config/loader/glob.hpp"
#include "util/utf8.hpp"

namespace corvane::cli::bundle {
namespace fs = std::filesystem;

std::vector<fs::path> collect_bundle_config_files(const fs::path& path, std::string_view text) {
    std::vector<fs::path> files;
    auto doc = config::parse_toml(text);
    if (!doc || !doc->is_table()) return files;
    const config::Value* include = doc->find("include");
    if (!include || !include->is_array()) return files;
    const fs::path base = path.has_parent_path() ? path.parent_path() : fs::path(".");
    for (const config::Value& item : include->items()) {
        if (!item.is_string()) continue;
        const std::string& pattern = item.as_string();
        const std::string joined =
            utf8::lossy(pattern.starts_with('/') ? pattern : (base / pattern).native());
        config::expand_glob(joined, files);  // a refused pattern adds nothing
    }
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return files;
}

std::string file_name_or(const fs::path& path, std::string_view fallback) {
    if (!path.has_filename()) return std::string(fallback);
    return utf8::lossy(path.filename().native());
}

}  // namespace corvane::cli::bundle
