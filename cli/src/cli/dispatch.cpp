#include "cli/dispatch.hpp"

#include "cli/command_table.hpp"

namespace corvane::cli {

CommandResult dispatch(CommandContext& ctx) {
    const CommandDef* command = find_command(ctx.args.command);
    if (!command || !command->body) co_return not_built(command ? command->name : "?");
    co_return co_await command->body(ctx);
}

}  // namespace corvane::cli
