// Placeholder until these command bodies land; delete this file with them.
#include "commands/bodies.hpp"

namespace corvane::cli {

CommandResult run_stat(CommandContext&) { co_return not_built("stat"); }

}  // namespace corvane::cli
