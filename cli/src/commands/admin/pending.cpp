// Placeholder until these command bodies land; delete this file with them.
#include "commands/bodies.hpp"

namespace corvane::cli {

CommandResult run_admin(CommandContext&) { co_return not_built("admin"); }

}  // namespace corvane::cli
