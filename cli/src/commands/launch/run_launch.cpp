// Placeholder dispatcher until the sub-commands are plugged in.
#include "commands/bodies.hpp"

namespace corvane::cli {

CommandResult run_launch(CommandContext&) { co_return not_built("launch"); }

}  // namespace corvane::cli
