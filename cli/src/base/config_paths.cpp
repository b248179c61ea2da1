#include "base/config_paths.hpp"

#include <sys/stat.h>

namespace corvane::cli {

std::optional<std::string> find_config_file(const std::optional<std::string>& explicit_path) {
    if (explicit_path) return explicit_path;
    for (std::string_view p : kDefaultConfigPaths) {
        struct stat st;
        if (::stat(std::string(p).c_str(), &st) == 0) return std::string(p);
    }
    return std::nullopt;
}

std::string default_config_paths_text() {
    std::string out;
    for (size_t i = 0; i < kDefaultConfigPaths.size(); ++i) {
        if (i) out += "\n  ";
        out += kDefaultConfigPaths[i];
    }
    return out;
}

std::string no_config_file_message() {
    return "No config file found. Specify one with --config or place it at:\n  " +
           default_config_paths_text() + "\n";
}

}  // namespace corvane::cli
