// Placeholder until these command bodies land; delete this file with them.
#include "commands/bodies.hpp"

namespace corvane::cli {

CommandResult run_support_bundle(CommandContext&) { co_return not_built("support-bundle"); }

}  // namespace corvane::cli
