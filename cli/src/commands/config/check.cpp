#include <cstdlib>
#include <optional>
#include <string>

#include "base/console.hpp"
#include "command/bodies.hpp"
#include "commands/config/check_report.hpp"
#include "commands/config/event_lines.hpp"
#include "commands/config/front_end.hpp"

namespace corvane::cli {

CommandResult run_config_check(CommandContext& ctx) {
    const char* no_color = std::getenv("NO_COLOR");
    install_event_lines(!(no_color && *no_color));
    config::Findings findings;
    const int status = with_configuration(
        ctx.args.get("config"), true,
        [&findings](const std::string& path, const config::Config& cfg) {
            CheckReport report = render_check_report(path, cfg, findings);
            write_stdout(report.body);
            if (!report.acknowledged.empty()) {
                flush_stdout();
                write_stderr(report.acknowledged);
            }
            write_stdout(report.closing);
            return 0;
        },
        &findings);
    if (status != 0) end_process(status);
    co_return Result<void>{};
}

}  // namespace corvane::cli
