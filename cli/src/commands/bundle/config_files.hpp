#pragma once
// The configuration files that go into the support bundle besides the main
// one: the matches of the patterns in its top-level `include` array, taken
// relative to its folder, sorted by the bytes of their paths. Unlike the
// loader this follows no single-string `include`, does not recurse into the
// fragments and keeps every match, directories included (they then fail to
// read and leave no trace).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::cli::bundle {

std::vector<std::filesystem::path> collect_bundle_config_files(const std::filesystem::path& path,
                                                               std::string_view text);

// The file's name as text (invalid UTF-8 replaced), or `fallback` when the
// path has none.
std::string file_name_or(const std::filesystem::path& path, std::string_view fallback);

}  // namespace corvane::cli::bundle
