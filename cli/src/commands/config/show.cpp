#include <optional>
#include <string>

#include "commands/bodies.hpp"
#include "commands/config/front_end.hpp"
#include "commands/utils/config_paths.hpp"
#include "commands/utils/console.hpp"

namespace corvane::cli {

CommandResult run_config_show(CommandContext& ctx) {
    std::optional<std::string> path = find_config_file(ctx.args.get("config"));
    if (!path) {
        write_stderr(no_config_file_message());
        end_process(1);
    }
    auto loaded = load_configuration(*path, true);
    if (auto* error = std::get_if<std::string>(&loaded)) {
        write_stderr("Configuration error in " + *path + ": " + *error + "\n");
        end_process(1);
    }
    const config::Config& cfg = std::get<config::Config>(loaded);
    bool json = ctx.args.flag("json");
    Result<std::string> text = json ? config::serialize_config_json(cfg) : config::serialize_config_toml(cfg);
    if (!text) {
        write_stderr(std::string(json ? "Failed to serialize config as JSON: " : "Failed to serialize config as TOML: ") +
                     text.error().message() + "\n");
        end_process(1);
    }
    write_stdout(*text + "\n");
    co_return Result<void>{};
}

}  // namespace corvane::cli
