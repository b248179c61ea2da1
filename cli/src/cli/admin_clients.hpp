#pragma once
// The two admin HTTP clients of a run: the call client (5 s connect, 30 s
// total) and the stream client (connect timeout only), both sending the
// bearer token when one is known and applying the admin TLS options.
#include <boost/asio/any_io_executor.hpp>
#include <memory>

#include "cli/args.hpp"
#include "net/http_client.hpp"
#include "util/error.hpp"
#include "util/secret_string.hpp"

namespace corvane::cli {

struct AdminClients {
    std::shared_ptr<net::HttpClient> call;
    std::shared_ptr<net::HttpClient> stream;
};

// Builds the call client, then the stream client. `token` is null when no
// token is known.
Result<AdminClients> build_admin_clients(boost::asio::any_io_executor executor, const ParsedArgs& args,
                                         const SecretString* token);

}  // namespace corvane::cli
