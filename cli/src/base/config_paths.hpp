#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::cli {

// The standard places of the proxy's configuration, tried in this order.
inline constexpr std::array<std::string_view, 4> kDefaultConfigPaths = {
    "/etc/corvane/corvane.toml",
    "/etc/corvane/corvane.json",
    "/etc/corvane/config.toml",
    "/etc/corvane/config.json",
};

// The --config path unchanged (even when it does not exist), else the first
// standard path that exists, else none.
std::optional<std::string> find_config_file(const std::optional<std::string>& explicit_path);

// The standard paths joined for the "No config file found" message: one per
// line, every line after the first indented by two blanks.
std::string default_config_paths_text();

// "No config file found. Specify one with --config or place it at:\n  ...\n"
std::string no_config_file_message();

}  // namespace corvane::cli
