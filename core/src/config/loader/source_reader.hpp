#pragma once
// Reading one configuration file as text, and telling its syntax by name.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "config/loader/text_scan.hpp"

namespace corvane::config {

// Largest configuration or included file that is read at all.
inline constexpr uint64_t kMaxConfigFileSize = 64ull * 1024 * 1024;

// The whole content of a regular file as UTF-8 text, or the display text of an
// I/O error: the system's description with its error number, or one of
// "configuration source must be a regular file: {}",
// "configuration file {} is larger than the limit of 64 MiB" and
// "stream did not contain valid UTF-8".
std::variant<std::string, std::string> read_config_source(const std::filesystem::path& path);

// The extension of the last path component: the text after its last dot, or
// empty when it has no dot or its only dot is the first character.
std::string path_extension(const std::filesystem::path& path);

// JSON for the extensions "json" and "jsonc" (case-sensitive), else TOML.
TextKind text_kind_of(const std::filesystem::path& path);

}  // namespace corvane::config
