#include <string>

#include "commands/bodies.hpp"
#include "commands/config/front_end.hpp"
#include "commands/utils/console.hpp"

namespace corvane::cli {

CommandResult run_config_show(CommandContext& ctx) {
    const bool json = ctx.args.flag("json");
    const int status = with_configuration(ctx.args.get("config"), true, [json](const std::string&, const config::Config& cfg) {
        Result<std::string> text = json ? config::serialize_config_json(cfg) : config::serialize_config_toml(cfg);
        if (!text) {
            write_stderr(std::string(json ? "Failed to serialize config as JSON: "
                                          : "Failed to serialize config as TOML: ") +
                         text.error().message() + "\n");
            return 1;
        }
        text->push_back('\n');
        write_stdout(*text);
        return 0;
    });
    if (status != 0) end_process(status);
    co_return Result<void>{};
}

}  // namespace corvane::cli
