#include <cstdio>
#include <cstdlib>

#include "base/config_paths.hpp"
#include "base/console.hpp"
#include "base/kept_load.hpp"
#include "commands/config/front_end.hpp"
#include "config/load/load_config.hpp"

namespace corvane::cli {

std::variant<config::Config, std::string> load_configuration(const std::string& path, bool validate,
                                                             config::Findings* findings) {
    config::LoadResult loaded = load_once(path, validate, findings);
    if (!loaded) return loaded.error().display();
    return std::move(loaded).value();
}

int with_configuration(
    const std::optional<std::string>& config_arg, bool validate,
    const std::function<int(const std::string& path, const config::Config&)>& use,
    config::Findings* findings) {
    std::optional<std::string> path = find_config_file(config_arg);
    if (!path) {
        write_stderr(no_config_file_message());
        return 1;
    }
    auto loaded = load_configuration(*path, validate, findings);
    if (auto* error = std::get_if<std::string>(&loaded)) {
        write_stderr("Configuration error in " + *path + ": " + *error + "\n");
        return 1;
    }
    return use(*path, std::get<config::Config>(loaded));
}

void end_process(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace corvane::cli
