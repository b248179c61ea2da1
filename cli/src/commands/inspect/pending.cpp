// Placeholder until these command bodies land; delete this file with them.
#include "commands/bodies.hpp"

namespace corvane::cli {

CommandResult run_inspect(CommandContext&) { co_return not_built("inspect"); }

}  // namespace corvane::cli
