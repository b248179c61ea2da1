// Placeholder until these command bodies land; delete this file with them.
#include "commands/bodies.hpp"

namespace corvane::cli {

CommandResult run_config_check(CommandContext&) { co_return not_built("config.check"); }

}  // namespace corvane::cli
