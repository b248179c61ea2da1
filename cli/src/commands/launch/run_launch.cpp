// The `launch` family: picks the sub-command and hands it its options.
#include "commands/bodies.hpp"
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

CommandResult run_launch(CommandContext& ctx) {
    const ParsedArgs& args = ctx.args;
    const std::string& admin_url = args.admin_url;
    if (args.is("launch", "start")) {
        LaunchStartOptions options{args.get("urls-file"), args.get("sitemap"), args.get("urls"),
                                   auto_complete_option(args)};
        co_return co_await start_launch(std::move(options), admin_url, ctx.call_client);
    }
    if (args.is("launch", "status")) co_return co_await show_launch_status(admin_url, ctx.call_client);
    if (args.is("launch", "watch")) co_return co_await watch_launch(admin_url, ctx.stream_client);
    if (args.is("launch", "complete")) co_return co_await complete_launch(admin_url, ctx.call_client);
    if (args.is("launch", "abort")) {
        std::optional<std::string> reason = args.get("reason");
        co_return co_await abort_launch(std::move(reason), admin_url, ctx.call_client);
    }
    co_return not_built("launch");
}

}  // namespace corvane::cli
