// The body of `stat`: one snapshot as JSON, or the live dashboard.
#include <iostream>

#include "command/bodies.hpp"
#include "commands/stat/dashboard.hpp"
#include "commands/stat/stat_json.hpp"

namespace corvane::cli {

CommandResult run_stat(CommandContext& ctx) {
    const std::string format = ctx.args.get("format").value_or("pretty");
    const std::string interval = ctx.args.get("interval").value_or("1s");
    if (format == "json") {
        if (interval != "1s")
            std::cerr << "Warning: --interval is ignored in JSON mode (single output)\n"
                      << std::flush;
        co_return co_await stat::print_stats_json(ctx.call_client, ctx.args.admin_url);
    }
    co_return co_await stat::run_dashboard(ctx.call_client, ctx.args.admin_url,
                                           stat::dashboard_interval(interval));
}

}  // namespace corvane::cli
