#pragma once
// What every command body receives from the dispatcher: the parsed command
// line (with the resolved admin URL) and the two admin HTTP clients, lent for
// the whole run. The call client has a 30-second total timeout; the stream
// client has none and serves the event streams of `log` and `launch watch`.
#include <boost/asio/any_io_executor.hpp>

#include "command/args.hpp"
#include "net/http_client.hpp"

namespace corvane::cli {

struct CommandContext {
    const ParsedArgs& args;
    net::HttpClient& call_client;
    net::HttpClient& stream_client;
    boost::asio::any_io_executor executor;
};

}  // namespace corvane::cli
