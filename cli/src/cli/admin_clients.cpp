#include "cli/admin_clients.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "tls/pem.hpp"
#include "util/core_error.hpp"
#include "util/http_token.hpp"
#include "util/wipe_guard.hpp"

namespace corvane::cli {
namespace {

constexpr int kCallRedirects = 10;

// The whole file, or the errno of the failure.
std::variant<std::string, int> read_whole_file(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    std::string data;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return err;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

Result<std::string> read_option_file(std::string_view option, const std::string& path) {
    auto data = read_whole_file(path);
    if (auto* err = std::get_if<int>(&data))
        return fail(Error(std::string(option) + ": cannot read " + path_text(path))
                        .caused_by(io_error_text(*err)));
    return std::move(std::get<std::string>(data));
}

Result<void> apply_ca(net::ClientOptions& options, const std::string& path) {
    auto text = read_option_file("--admin-ca", path);
    if (!text) return fail(std::move(text).error());
    auto blocks = tls::read_pem_blocks(*text);
    if (!blocks)
        return fail(std::move(blocks).error().context("--admin-ca: " + path_text(path) +
                                                      " is not PEM certificate data"));
    std::vector<std::string> roots;
    for (auto& b : *blocks)
        if (b.label == "CERTIFICATE") roots.push_back(std::move(b.text));
    if (roots.empty()) return fail("--admin-ca: no certificate found in " + path_text(path));
    options.tls.trusted_roots_pem = std::move(roots);
    return {};
}

Result<void> apply_identity(net::ClientOptions& options, const std::string& cert_path,
                            const std::string& key_path) {
    auto cert = read_option_file("--admin-cert", cert_path);
    if (!cert) return fail(std::move(cert).error());
    auto key = read_option_file("--admin-key", key_path);
    if (!key) return fail(std::move(key).error());
    WipeOnExit wipe_key(*key);
    std::string joined = *cert + "\n" + *key;
    WipeOnExit wipe_joined(joined);  // what is left once it is moved into the options
    auto identity = tls::read_pem_identity(joined);
    if (!identity) {
        return fail(std::move(identity).error().context(
            "--admin-cert / --admin-key: " + path_text(cert_path) + " and " + path_text(key_path) +
            " are not a PEM certificate and its private key"));
    }
    WipeOnExit wipe_der(identity->key.der);
    WipeOnExit wipe_text(identity->key.text);
    options.tls.identity_pem = std::move(joined);
    return {};
}

// "30" for 30 s, "0.25" for 250 ms.
std::string seconds_text(std::chrono::milliseconds limit) {
    std::string text = std::to_string(limit.count() / 1000);
    if (const auto rest = limit.count() % 1000; rest != 0) {
        std::string millis = std::to_string(1000 + rest).substr(1);
        while (millis.back() == '0') millis.pop_back();
        text += "." + millis;
    }
    return text;
}

Result<std::shared_ptr<net::HttpClient>> build_one(boost::asio::any_io_executor executor,
                                                   const AdminTlsArgs& tls,
                                                   const SecretString* token, bool call,
                                                   const AdminClientLimits& limits) {
    net::ClientOptions options;
    options.proxies_from_environment = false;
    options.connect_timeout = limits.connect;
    if (call) {
        options.total_timeout = limits.call_total;
        // A state-changing call that timed out may still have been carried out.
        options.no_answer_text = "no answer within " + seconds_text(limits.call_total) +
                                 " s; the request may have taken effect";
        options.max_redirects = kCallRedirects;
    }
    apply_bearer_token(options, token);
    if (auto applied = apply_admin_tls_options(options, tls); !applied)
        return fail(std::move(applied).error());
    auto client = net::HttpClient::build(std::move(executor), std::move(options));
    if (!client)
        return fail(std::move(client).error().context(call ? "cannot build the admin HTTP client"
                                                           : "cannot build the admin SSE client"));
    return std::move(*client);
}

}  // namespace

AdminTlsArgs AdminTlsArgs::from(const ParsedArgs& args) {
    return AdminTlsArgs{args.get("admin-ca"), args.get("admin-cert"), args.get("admin-key"),
                        args.flag("admin-insecure")};
}

void apply_bearer_token(net::ClientOptions& options, const SecretString* token) {
    if (!token) return;
    std::string value = "Bearer ";
    WipeOnExit wipe_value(value);  // what is left once it is moved into the headers
    value.append(token->view());
    if (is_field_value_text(value))
        options.default_headers.push_back({"Authorization", std::move(value)});
}

Result<void> apply_admin_tls_options(net::ClientOptions& options, const AdminTlsArgs& tls) {
    if (tls.admin_ca)
        if (auto r = apply_ca(options, *tls.admin_ca); !r) return r;
    if (tls.admin_cert.has_value() != tls.admin_key.has_value())
        return fail("--admin-cert and --admin-key must be given together");
    if (tls.admin_cert)
        if (auto r = apply_identity(options, *tls.admin_cert, *tls.admin_key); !r) return r;
    if (tls.admin_insecure) options.tls.insecure = true;
    return {};
}

Result<AdminClients> build_admin_clients(boost::asio::any_io_executor executor,
                                         const ParsedArgs& args, const SecretString* token,
                                         const AdminClientLimits& limits) {
    const AdminTlsArgs tls = AdminTlsArgs::from(args);
    auto call = build_one(executor, tls, token, true, limits);
    if (!call) return fail(std::move(call).error());
    auto stream = build_one(executor, tls, token, false, limits);
    if (!stream) return fail(std::move(stream).error());
    return AdminClients{std::move(*call), std::move(*stream)};
}

}  // namespace corvane::cli
