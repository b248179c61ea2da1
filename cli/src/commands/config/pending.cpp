// Placeholder until this command body lands; delete this file with it.
#include "commands/bodies.hpp"

namespace corvane::cli {

CommandResult run_config_trace(CommandContext&) { co_return not_built("config.trace"); }

}  // namespace corvane::cli
