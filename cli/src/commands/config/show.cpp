#include <optional>
#include <string>

#include "commands/bodies.hpp"
#include "commands/config/front_end.hpp"
#include "commands/utils/console.hpp"

namespace corvane::cli {

CommandResult run_config_show(CommandContext& ctx) {
    LoadedConfiguration loaded = load_checked_or_exit(ctx.args.get("config"));
    const config::Config& cfg = loaded.config;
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
