// The bodies of the `launch` sub-commands, one per leaf of the command table:
// each hands its command its options.
#include "command/bodies.hpp"
#include "commands/launch/launch_commands.hpp"

namespace corvane::cli {

namespace {
// --auto-complete: absent, bare (true), or an explicit true/false.
std::optional<bool> auto_complete_option(const ParsedArgs& args) {
    if (!args.given("auto-complete")) return std::nullopt;
    const auto value = args.get("auto-complete");
    return !value || value->empty() || *value == "true";
}
}  // namespace

CommandResult run_launch_start(CommandContext& ctx) {
    const ParsedArgs& args = ctx.args;
    LaunchStartOptions options{args.get("urls-file"), args.get("sitemap"), args.get("urls"),
                               auto_complete_option(args)};
    co_return co_await start_launch(std::move(options), args.admin_url, ctx.call_client);
}

CommandResult run_launch_status(CommandContext& ctx) {
    co_return co_await show_launch_status(ctx.args.admin_url, ctx.call_client);
}

CommandResult run_launch_watch(CommandContext& ctx) {
    co_return co_await watch_launch(ctx.args.admin_url, ctx.stream_client);
}

CommandResult run_launch_complete(CommandContext& ctx) {
    co_return co_await complete_launch(ctx.args.admin_url, ctx.call_client);
}

CommandResult run_launch_abort(CommandContext& ctx) {
    std::optional<std::string> reason = ctx.args.get("reason");
    co_return co_await abort_launch(std::move(reason), ctx.args.admin_url, ctx.call_client);
}

}  // namespace corvane::cli
