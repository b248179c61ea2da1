#pragma once
// The body of each top-level command, called by the dispatcher with the
// context of the run. Each returns success or an error value for the final
// error report.
#include <boost/asio/awaitable.hpp>

#include "command/command_context.hpp"
#include "util/error.hpp"

namespace corvane::cli {

using CommandResult = boost::asio::awaitable<Result<void>>;

CommandResult run_log(CommandContext& ctx);      // commands/log
CommandResult run_stat(CommandContext& ctx);     // commands/stat
CommandResult run_top(CommandContext& ctx);      // commands/top
CommandResult run_inspect(CommandContext& ctx);  // commands/cache_entry
// commands/admin: one body per admin sub-command.
CommandResult run_admin_status(CommandContext& ctx);
CommandResult run_admin_purge(CommandContext& ctx);
CommandResult run_admin_ban(CommandContext& ctx);
CommandResult run_admin_ban_list(CommandContext& ctx);
CommandResult run_admin_backend_list(CommandContext& ctx);
CommandResult run_admin_backend_health(CommandContext& ctx);
CommandResult run_admin_dns_list(CommandContext& ctx);
CommandResult run_admin_dns_refresh(CommandContext& ctx);
CommandResult run_admin_cache_clear(CommandContext& ctx);
CommandResult run_admin_config_reload(CommandContext& ctx);
CommandResult run_admin_snapshot(CommandContext& ctx);
CommandResult run_admin_sign(CommandContext& ctx);
// commands/launch: one body per launch sub-command.
CommandResult run_launch_start(CommandContext& ctx);
CommandResult run_launch_status(CommandContext& ctx);
CommandResult run_launch_watch(CommandContext& ctx);
CommandResult run_launch_complete(CommandContext& ctx);
CommandResult run_launch_abort(CommandContext& ctx);
CommandResult run_config_check(CommandContext& ctx);    // commands/config
CommandResult run_config_show(CommandContext& ctx);     // commands/config
CommandResult run_config_trace(CommandContext& ctx);    // commands/config
CommandResult run_support_bundle(CommandContext& ctx);  // commands/bundle

}  // namespace corvane::cli
