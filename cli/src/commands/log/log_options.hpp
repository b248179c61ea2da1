#pragma once
#include <string>

#include "command/args.hpp"
#include "commands/log/log_filters.hpp"
#include "util/error.hpp"

namespace corvane::cli {

struct LogOptions {
    LogFilters filters;
    std::string format = "pretty";  // "json" selects JSON lines, anything else pretty lines
    bool headers = false;
};

// The options of `log` from the parsed command line.
Result<LogOptions> log_options_from(const ParsedArgs& args);

}  // namespace corvane::cli
