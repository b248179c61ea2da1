// Interim admin clients: timeouts, no proxies and the bearer token, without
// the admin TLS options (--admin-ca, --admin-cert, --admin-key). Delete this
// file when the complete builder lands.
#include "cli/admin_clients.hpp"

#include <chrono>

namespace corvane::cli {
namespace {

bool valid_header_value(std::string_view v) {
    for (unsigned char c : v)
        if ((c < 32 && c != '\t') || c == 127) return false;
    return true;
}

Result<std::shared_ptr<net::HttpClient>> build_one(boost::asio::any_io_executor executor, const ParsedArgs& args,
                                                   const SecretString* token, bool call) {
    net::ClientOptions options;
    options.connect_timeout = std::chrono::seconds(5);
    if (call) options.total_timeout = std::chrono::seconds(30);
    options.proxies_from_environment = false;
    if (token) {
        std::string value = "Bearer " + std::string(token->view());
        if (valid_header_value(value)) options.default_headers.push_back({"Authorization", std::move(value)});
        else wipe(value);
    }
    options.tls.insecure = args.flag("admin-insecure");
    auto client = net::HttpClient::build(executor, std::move(options));
    if (!client)
        return std::move(client).error().context(call ? "cannot build the admin HTTP client"
                                                      : "cannot build the admin SSE client");
    return std::move(*client);
}

}  // namespace

Result<AdminClients> build_admin_clients(boost::asio::any_io_executor executor, const ParsedArgs& args,
                                         const SecretString* token) {
    auto call = build_one(executor, args, token, true);
    if (!call) return std::move(call).error();
    auto stream = build_one(executor, args, token, false);
    if (!stream) return std::move(stream).error();
    return AdminClients{std::move(*call), std::move(*stream)};
}

}  // namespace corvane::cli
