#include <string>

#include "base/console.hpp"
#include "command/bodies.hpp"
#include "commands/config/front_end.hpp"
#include "config/types/config_text.hpp"

namespace corvane::cli {

CommandResult run_config_show(CommandContext& ctx) {
    const bool json = ctx.args.flag("json");
    const int status = with_configuration(
        ctx.args.get("config"), true, [json](const std::string&, const config::Config& cfg) {
            Result<config::TextBlocks> text =
                json ? config::config_json_blocks(cfg) : config::config_toml_blocks(cfg);
            if (!text) {
                write_stderr(std::string(json ? "Failed to serialize config as JSON: "
                                              : "Failed to serialize config as TOML: ") +
                             text.error().message() + "\n");
                return 1;
            }
            for (std::string& block : *text) {
                write_stdout(block);
                std::string().swap(block);  // each block let go once written
            }
            write_stdout("\n");
            return 0;
        });
    if (status != 0) end_process(status);
    co_return Result<void>{};
}

}  // namespace corvane::cli
