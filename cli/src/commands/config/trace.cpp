#include <optional>
#include <string>

#include "base/config_paths.hpp"
#include "base/console.hpp"
#include "command/bodies.hpp"
#include "commands/config/front_end.hpp"
#include "config/trace/config_layers.hpp"

namespace corvane::cli {

CommandResult run_config_trace(CommandContext& ctx) {
    std::optional<std::string> path = find_config_file(ctx.args.get("config"));
    if (!path) {
        write_stderr(no_config_file_message());
        end_process(1);
    }
    const std::string key = ctx.args.get("key").value_or("");
    const std::vector<config::TraceEntry> entries = config::collect_config_layers(*path, key);
    if (entries.empty()) {
        write_stdout("Key `" + key + "` not set in " + *path + " or any included fragment.\n");
        co_return Result<void>{};
    }
    std::string out = "Load order for `" + key + "` (last write wins for scalars):\n";
    for (size_t i = 0; i < entries.size(); ++i)
        out += "  " + std::to_string(i + 1) + ". " + entries[i].path.string() + " = " +
               entries[i].value + "\n";
    write_stdout(out);
    co_return Result<void>{};
}

}  // namespace corvane::cli
