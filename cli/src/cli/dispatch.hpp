#pragma once
#include "command/bodies.hpp"

namespace corvane::cli {

// Runs the body that the command table names for the chosen command.
CommandResult dispatch(CommandContext& ctx);

}  // namespace corvane::cli
