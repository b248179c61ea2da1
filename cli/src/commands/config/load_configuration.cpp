#include <cstdio>
#include <cstdlib>

#include "commands/config/front_end.hpp"
#include "config/loader/load_config.hpp"

namespace corvane::cli {

std::variant<config::Config, std::string> load_configuration(const std::string& path, bool validate) {
    config::LoadResult loaded = config::load_config(path, validate);
    if (!loaded) return loaded.error().display();
    return std::move(loaded).value();
}

void end_process(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace corvane::cli
