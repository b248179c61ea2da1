#include <cstdio>
#include <cstdlib>

#include "commands/config/front_end.hpp"
#include "config/loader/load_config.hpp"
#include "commands/utils/config_paths.hpp"
#include "commands/utils/console.hpp"

namespace corvane::cli {

std::variant<config::Config, std::string> load_configuration(const std::string& path, bool validate) {
    config::LoadResult loaded = config::load_config(path, validate);
    if (!loaded) return loaded.error().display();
    return std::move(loaded).value();
}

LoadedConfiguration load_checked_or_exit(const std::optional<std::string>& config_arg) {
    std::optional<std::string> path = find_config_file(config_arg);
    if (!path) {
        write_stderr(no_config_file_message());
        end_process(1);
    }
    auto loaded = load_configuration(*path, true);
    if (auto* error = std::get_if<std::string>(&loaded)) {
        write_stderr("Configuration error in " + *path + ": " + *error + "\n");
        end_process(1);
    }
    return {std::move(*path), std::get<config::Config>(std::move(loaded))};
}

void end_process(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace corvane::cli
