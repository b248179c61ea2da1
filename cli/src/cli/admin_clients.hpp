#pragma once
// The two admin HTTP clients of a run: the call client (5 s connect, 30 s
// total, up to 10 redirects, the token kept to the admin URL's origin) and
// the stream client (connect timeout only), both sending the
// bearer token when one is known, using no proxy, and applying the admin TLS
// options.
#include <boost/asio/any_io_executor.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/call_limits.hpp"
#include "command/args.hpp"
#include "net/http_client.hpp"
#include "util/error.hpp"
#include "util/secret_string.hpp"

namespace corvane::cli {

struct AdminClients {
    std::shared_ptr<net::HttpClient> call;
    std::shared_ptr<net::HttpClient> stream;
};

// --admin-ca, --admin-cert, --admin-key, --admin-insecure.
struct AdminTlsArgs {
    std::optional<std::string> admin_ca;
    std::optional<std::string> admin_cert;
    std::optional<std::string> admin_key;
    bool admin_insecure = false;

    static AdminTlsArgs from(const ParsedArgs& args);
};

// Sets the default header "Authorization: Bearer <token>" unless there is no
// token or that text is not a valid header value (a control character other
// than tab); then nothing is set and nothing is said.
void apply_bearer_token(net::ClientOptions& options, const SecretString* token);

// Reads the PEM files of the admin TLS options into `options`: the CA file's
// certificates become the only trusted roots, the certificate and key files
// form the client identity, and --admin-insecure switches verification off.
Result<void> apply_admin_tls_options(net::ClientOptions& options, const AdminTlsArgs& tls);

// The clients' time limits: the connect timeout of both, the call client's
// total timeout.
struct AdminClientLimits {
    std::chrono::milliseconds connect = kAdminConnectTimeout;
    std::chrono::milliseconds call_total = kAdminCallTimeout;
};

// Builds the call client, then the stream client. `token` is null when no
// token is known.
Result<AdminClients> build_admin_clients(boost::asio::any_io_executor executor,
                                         const ParsedArgs& args, const SecretString* token,
                                         const AdminClientLimits& limits = {});

}  // namespace corvane::cli
