#include "cli/dispatch.hpp"

#include "cli/command_table.hpp"

namespace corvane::cli {

CommandResult dispatch(CommandContext& ctx) {
    // The parser accepts only leaf commands of the table, and every leaf
    // names its body.
    co_return co_await find_command(ctx.args.command)->body(ctx);
}

}  // namespace corvane::cli
