#include "config/validate/backend_checks.hpp"

#include <unordered_set>

#include "config/types/config.hpp"
#include "util/unicode_space.hpp"

namespace corvane::config {
namespace {

constexpr std::string_view kEscapeHatchVariable = "CORVANE_ALLOW_INSECURE_TLS";

bool has_cr_or_lf(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string named(std::string_view name, std::string_view rest) {
    return "Backend '" + std::string(name) + "' " + std::string(rest);
}

void health_path_problems(const BackendConfig& b, std::vector<std::string>& out) {
    if (!b.health.enabled) return;
    const std::string& path = b.health.path;
    if (path.empty()) {
        out.push_back(named(b.name, "health check path cannot be empty"));
        return;
    }
    if (has_cr_or_lf(path))
        out.push_back(
            named(b.name, "health check path contains CR/LF characters (injection risk)"));
    if (path.front() != '/') out.push_back(named(b.name, "health check path must start with '/'"));
}

void client_certificate_problem(const BackendConfig& b, std::vector<std::string>& out) {
    if (!b.tls_config) return;
    const bool cert = b.tls_config->client_cert.has_value();
    const bool key = b.tls_config->client_key.has_value();
    if (cert == key) return;
    out.push_back(
        named(b.name, "mTLS configuration is incomplete: ") +
        (cert ? "client_key" : "client_cert") +
        " is missing. Both client_cert and client_key must be specified together for mTLS.");
}

}  // namespace

bool insecure_tls_escape_hatch(const EnvLookup& env) {
    const std::optional<std::string> value = env(std::string(kEscapeHatchVariable));
    return value && *value == "1";
}

std::vector<std::string> validate_backends(const BackendConfig& b, bool escape_hatch) {
    std::vector<std::string> out;
    if (b.name.empty()) {
        out.push_back("Backend name cannot be empty");
    } else if (contains_unicode_whitespace(b.name)) {
        out.push_back("Backend name cannot contain whitespace: " + b.name);
    }
    if (b.host.empty()) {
        out.push_back(named(b.name, "host cannot be empty"));
    } else if (has_cr_or_lf(b.host)) {
        out.push_back(named(b.name, "host contains CR/LF characters (injection risk)"));
    }
    if (b.port == 0) out.push_back(named(b.name, "port cannot be 0"));
    health_path_problems(b, out);
    client_certificate_problem(b, out);
    if (!escape_hatch && b.tls_insecure && !b.i_understand_insecure_tls) {
        out.push_back(named(
            b.name,
            "has `tls_insecure = true` but neither `CORVANE_ALLOW_INSECURE_TLS=1` nor "
            "`i_understand_insecure_tls = "
            "true` is set. Skipping backend TLS verification exposes the path between the proxy "
            "and origin to MITM "
            "and MUST NOT be used in production. If this is a trusted, internal, dev/test backend "
            "and you accept "
            "the risk, set `i_understand_insecure_tls = true` in the backend's config block."));
    }
    return out;
}

Finding insecure_backend_tls_finding(std::string_view prefix, const BackendConfig& backend,
                                     const EnvLookup& env) {
    return Finding{
        FindingKind::InsecureBackendTls,
        std::string(prefix),
        "Backend has tls_insecure=true — backend cert verification is DISABLED. This is unsafe in "
        "production; verify the deployment is dev/test only.",
        {{"backend", backend.name},
         {"env_gate", insecure_tls_escape_hatch(env) ? "true" : "false"},
         {"config_ack", backend.i_understand_insecure_tls ? "true" : "false"}}};
}

void check_insecure_backend_tls(std::string_view prefix, const BackendConfig& backend,
                                const EnvLookup& env) {
    log_finding(insecure_backend_tls_finding(prefix, backend, env));
}

StepResult check_top_level_backends(const Config& config, const CheckContext& ctx) {
    std::unordered_set<std::string_view> names;
    for (const BackendConfig& backend : config.backends) {
        if (!names.insert(backend.name).second)
            return config_validation("Duplicate backend name: " + backend.name);
        std::vector<std::string> problems =
            validate_backends(backend, insecure_tls_escape_hatch(ctx.env));
        if (!problems.empty()) return config_validation(problems.front());
        if (backend.tls_insecure) check_insecure_backend_tls("", backend, ctx.env);
    }
    return std::nullopt;
}

}  // namespace corvane::config
