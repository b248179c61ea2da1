#pragma once
// The asynchronous main and the process entry.
#include <boost/asio/awaitable.hpp>
#include <optional>
#include <span>
#include <string_view>

#include "cli/parser.hpp"
#include "util/error.hpp"

namespace corvane::cli {

// The start-up sequence, in order: parse, `--output`, admin URL, its scheme
// check, the plain-HTTP warning, the token, the gate, the two clients, the
// dispatcher. A parse that ends in help, version or a usage error fills
// `early_exit` and returns success.
boost::asio::awaitable<Result<void>> async_main(std::span<const std::string_view> args,
                                                const EnvLookup& env,
                                                std::optional<ParseExit>& early_exit);

// The process entry: runs `async_main`, prints the final error report, and
// returns the exit status (0, 1 or 2).
int cli_main(int argc, char** argv);

}  // namespace corvane::cli
