#include <cstdlib>
#include <optional>
#include <string>

#include "commands/bodies.hpp"
#include "commands/config/check_report.hpp"
#include "commands/config/event_lines.hpp"
#include "commands/config/front_end.hpp"
#include "commands/utils/config_paths.hpp"
#include "commands/utils/console.hpp"

namespace corvane::cli {

CommandResult run_config_check(CommandContext& ctx) {
    const char* no_color = std::getenv("NO_COLOR");
    install_event_lines(!(no_color && *no_color));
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
    CheckReport report = render_check_report(*path, std::get<config::Config>(loaded));
    write_stdout(report.body);
    if (!report.acknowledged.empty()) {
        flush_stdout();
        write_stderr(report.acknowledged);
    }
    write_stdout(report.closing);
    co_return Result<void>{};
}

}  // namespace corvane::cli
