// Placeholder until these command bodies land; delete this file with them.
#include "commands/bodies.hpp"

namespace corvane::cli {

CommandResult run_log(CommandContext&) { co_return not_built("log"); }

}  // namespace corvane::cli
