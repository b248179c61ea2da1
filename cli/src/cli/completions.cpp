#include "cli/completions.hpp"

#include <cstdio>

#include "cli/command_table.hpp"
#include "cli/completion_model.hpp"

namespace corvane::cli {

std::string completion_script(std::string_view shell) {
    if (shell == "bash") return completion::bash_script();
    if (shell == "elvish") return completion::elvish_script();
    if (shell == "fish") return completion::fish_script();
    if (shell == "powershell") return completion::powershell_script();
    if (shell == "zsh") return completion::zsh_script();
    return {};
}

Result<void> write_completion_script(std::string_view shell) {
    std::string script = completion_script(shell);
    if (std::fwrite(script.data(), 1, script.size(), stdout) != script.size() ||
        std::fflush(stdout) != 0)
        return fail("cannot write the completion script to standard output");
    return {};
}

CommandResult run_completions(CommandContext& ctx) {
    co_return write_completion_script(ctx.args.get("shell").value_or(""));
}

}  // namespace corvane::cli
