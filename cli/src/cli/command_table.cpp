#include "cli/command_table.hpp"

#include <array>
#include <string>

namespace corvane::cli {
namespace {

using sv = std::string_view;

constexpr std::array<sv, 1> kInsecure = {"admin-insecure"};
constexpr std::array<sv, 1> kCa = {"admin-ca"};
constexpr std::array<sv, 1> kKey = {"admin-key"};
constexpr std::array<sv, 1> kCert = {"admin-cert"};

// The values that the help of --format and --sort names.
constexpr std::array<sv, 2> kPrettyJson = {"pretty", "json"};
constexpr std::array<sv, 2> kJsonPretty = {"json", "pretty"};
constexpr std::array<sv, 5> kSortFields = {"requests", "bytes", "errors", "misses", "duration"};

// ---- Global options (the root's options; accepted at every depth) ----

constexpr OptionDef kGlobalOptions[] = {
    {.name = "admin-url",
     .value_name = "ADMIN_URL",
     .hint = ValueHint::Url,
     .help = "Admin server URL",
     .long_help =
         "Admin server URL.\n\n"
         "When --admin-url is not set, the CLI reads admin.address from the config file "
         "(--config, or the standard paths) to construct the admin URL; when no config file "
         "is found it falls back to plain HTTP to localhost on port 9000 "
         "(http://localhost:9000).",
     .env = "CORVANE_ADMIN_URL"},
    {.name = "config",
     .value_name = "CONFIG",
     .hint = ValueHint::File,
     .help = "Path to Corvane config file (for auto-detecting admin URL and secret file)",
     .long_help =
         "Path to Corvane config file (for auto-detecting admin URL and secret file).\n\n"
         "When --admin-url is not set, the CLI reads admin.address from this file to construct "
         "the admin URL. If not specified, searches standard paths: /etc/corvane/corvane.toml, "
         "corvane.json, config.toml, config.json",
     .env = "CORVANE_CONFIG"},
    {.name = "admin-token",
     .value_name = "ADMIN_TOKEN",
     .help = "Admin auth token (takes precedence over secret file)",
     .long_help =
         "Admin auth token (takes precedence over secret file).\n\n"
         "WARNING: Using --admin-token on the command line exposes the token in process listings "
         "(ps aux). Prefer using the secret file or CORVANE_ADMIN_TOKEN environment variable "
         "instead.",
     .env = "CORVANE_ADMIN_TOKEN",
     .hide_env_value = true,
     .secret = true},
    {.name = "secret-file",
     .value_name = "SECRET_FILE",
     .hint = ValueHint::File,
     .help = "Path to secret file",
     .default_value = "/var/run/corvane/admin.secret",
     .env = "CORVANE_SECRET_FILE"},
    {.name = "output",
     .value_name = "OUTPUT",
     .hint = ValueHint::File,
     .help = "Write output to file instead of stdout",
     .env = "CORVANE_OUTPUT"},
    {.name = "admin-ca",
     .value_name = "PEM",
     .hint = ValueHint::File,
     .help =
         "CA certificate(s) (PEM) to verify the admin server's certificate against, INSTEAD of the "
         "built-in public roots",
     .long_help =
         "CA certificate(s) (PEM) to verify the admin server's certificate against, INSTEAD of the "
         "built-in public roots.\n\n"
         "For an admin listener with a private or self-signed certificate (`[admin.tls]`): pass "
         "the "
         "CA, or the self-signed certificate itself. The certificate must name the host in the "
         "admin "
         "URL.",
     .env = "CORVANE_ADMIN_CA",
     .conflicts = kInsecure},
    {.name = "admin-cert",
     .value_name = "PEM",
     .hint = ValueHint::File,
     .help = "Client certificate (PEM) to present to the admin server, for a listener that "
             "requires one "
             "(`[admin.tls] client_ca_path`). Needs --admin-key",
     .env = "CORVANE_ADMIN_CERT",
     .requires_all = kKey},
    {.name = "admin-key",
     .value_name = "PEM",
     .hint = ValueHint::File,
     .help = "Private key (PEM) of --admin-cert",
     .env = "CORVANE_ADMIN_KEY",
     .requires_all = kCert},
    {.name = "admin-insecure",
     .type = ValueType::Flag,
     .help = "Do not verify the admin server's certificate",
     .long_help =
         "Do not verify the admin server's certificate.\n\n"
         "WARNING: the connection is encrypted but the server is not authenticated \xe2\x80\x94 "
         "whoever answers receives the admin token. For a self-signed certificate prefer "
         "--admin-ca "
         "with that certificate.",
     .conflicts = kCa},
};

// ---- Monitoring commands ----

constexpr OptionDef kLogOptions[] = {
    {.name = "request-id",
     .short_name = 'r',
     .value_name = "REQUEST_ID",
     .help = "Filter by request ID (partial match)"},
    {.name = "url",
     .short_name = 'u',
     .value_name = "URL",
     .help = "Filter by URL pattern (supports * wildcard)"},
    {.name = "status",
     .short_name = 's',
     .value_name = "STATUS",
     .type = ValueType::U16,
     .help = "Filter by HTTP status code"},
    {.name = "cache",
     .short_name = 'c',
     .value_name = "CACHE",
     .help = "Filter by cache status (HIT, MISS, PASS, etc.)"},
    {.name = "method",
     .short_name = 'm',
     .value_name = "METHOD",
     .help = "Filter by HTTP method (GET, POST, etc.)"},
    {.name = "min-duration",
     .value_name = "MIN_DURATION",
     .type = ValueType::U64,
     .help = "Show only slow requests (duration >= threshold in ms)"},
    {.name = "client-ip",
     .value_name = "CLIENT_IP",
     .help = "Filter by client IP address (partial match)"},
    {.name = "backend",
     .short_name = 'b',
     .value_name = "BACKEND",
     .help = "Filter by backend name"},
    {.name = "exclude-pass",
     .type = ValueType::Flag,
     .help = "Exclude PASS requests (non-cached requests like POST, auth, etc.)"},
    {.name = "headers",
     .short_name = 'H',
     .type = ValueType::Flag,
     .help = "Show request and response headers (verbose mode)"},
    {.name = "format",
     .value_name = "FORMAT",
     .help = "Output format (pretty, json)",
     .default_value = "pretty",
     .suggested = kPrettyJson},
};

constexpr OptionDef kStatOptions[] = {
    {.name = "format",
     .value_name = "FORMAT",
     .help = "Output format (json, pretty)",
     .default_value = "pretty",
     .suggested = kJsonPretty},
    {.name = "interval",
     .short_name = 'i',
     .value_name = "INTERVAL",
     .help = "Update interval",
     .default_value = "1s"},
};

constexpr OptionDef kTopOptions[] = {
    {.name = "sort",
     .value_name = "SORT",
     .help = "Sort by (requests, bytes, errors, misses, duration)",
     .default_value = "requests",
     .suggested = kSortFields},
    {.name = "limit",
     .short_name = 'n',
     .value_name = "LIMIT",
     .type = ValueType::Usize,
     .help = "Number of entries to show",
     .default_value = "20"},
    {.name = "format",
     .value_name = "FORMAT",
     .help = "Output format (pretty, json)",
     .default_value = "pretty",
     .suggested = kPrettyJson},
};

constexpr OptionDef kInspectOptions[] = {
    {.name = "url",
     .value_name = "URL",
     .help = "URL to inspect (e.g., /products/123)",
     .positional = true,
     .required = true},
    {.name = "host",
     .value_name = "HOST",
     .help = "Host header (default: localhost:28120)",
     .default_value = "localhost:28120"},
    {.name = "method",
     .short_name = 'm',
     .value_name = "METHOD",
     .help = "HTTP method (default: GET)",
     .default_value = "GET"},
    {.name = "scheme",
     .value_name = "SCHEME",
     .help = "URL scheme (default: https)",
     .default_value = "https"},
    {.name = "format",
     .value_name = "FORMAT",
     .help = "Output format (pretty, json)",
     .default_value = "pretty",
     .suggested = kPrettyJson},
};

// ---- admin ----

constexpr OptionDef kPurgeOptions[] = {
    {.name = "url",
     .value_name = "URL",
     .help = "URL to purge (must match exactly)",
     .positional = true,
     .required = true},
};
constexpr OptionDef kBanOptions[] = {
    {.name = "tag",
     .value_name = "TAG",
     .help = "Tag to invalidate (e.g., \"product:123\")",
     .positional = true,
     .required = true},
};
constexpr OptionDef kBackendHealthOptions[] = {
    {.name = "name",
     .value_name = "NAME",
     .help = "Backend name",
     .positional = true,
     .required = true},
};
constexpr OptionDef kDnsRefreshOptions[] = {
    {.name = "name",
     .value_name = "NAME",
     .help = "Backend name with DNS discovery",
     .positional = true,
     .required = true},
};
constexpr OptionDef kCacheClearOptions[] = {
    {.name = "confirm", .type = ValueType::Flag, .help = "Confirm clear operation (required)"},
};

constexpr std::array<sv, 1> kSecret = {"secret"};
constexpr std::array<sv, 2> kSecretOrFile = {"secret", "signing-secret-file"};
constexpr std::array<sv, 1> kBodyFile = {"body-file"};
constexpr std::array<sv, 1> kBody = {"body"};

constexpr OptionDef kSignOptions[] = {
    {.name = "secret",
     .value_name = "SECRET",
     .help = "HMAC secret, read from the environment",
     .long_help =
         "HMAC secret, read from the environment.\n\n"
         "Prefer CORVANE_SIGNING_SECRET, --signing-secret-file or --signing-secret-stdin: a secret "
         "given as an argument is visible to every user of the machine in the process list and is "
         "written to shell history (the same reason --admin-token carries a warning). --secret "
         "remains for compatibility and now warns when used.",
     .env = "CORVANE_SIGNING_SECRET",
     .hide_env_value = true,
     .secret = true},
    {.name = "signing-secret-file",
     .value_name = "SIGNING_SECRET_FILE",
     .hint = ValueHint::File,
     .help = "Read the HMAC secret from a file (trailing newline trimmed)",
     .long_help =
         "Read the HMAC secret from a file (trailing newline trimmed).\n\n"
         "Named --signing-secret-file rather than --secret-file because --secret-file is the "
         "global "
         "option for the admin token's secret file and carries a default path, which the parser "
         "would otherwise fill in here.",
     .conflicts = kSecret},
    {.name = "signing-secret-stdin",
     .type = ValueType::Flag,
     .help = "Read the HMAC secret from stdin (trailing newline trimmed)",
     .conflicts = kSecretOrFile},
    {.name = "method",
     .value_name = "METHOD",
     .help = "HTTP method (POST/PUT/DELETE)",
     .default_value = "POST"},
    {.name = "path",
     .value_name = "PATH",
     .help = "Request path (e.g. `/admin/cache/clear`). A query string may be included; it is "
             "covered by the "
             "signature",
     .required = true},
    {.name = "body",
     .value_name = "BODY",
     .help = "The exact request body, covered by the signature (without --body or --body-file the "
             "empty body "
             "is signed). Use `--body ''` for a request without a body",
     .conflicts = kBodyFile},
    {.name = "body-file",
     .value_name = "BODY_FILE",
     .hint = ValueHint::File,
     .help = "Read the exact request body from a file (every byte is signed, a trailing newline "
             "included)",
     .conflicts = kBody},
};

constexpr sv kSignLongAbout =
    "H-10: print HMAC headers for a signed admin request.\n"
    "\n"
    "When the server is configured with `[admin].require_signed_requests = true`, mutating "
    "endpoints expect "
    "four extra headers per request. This command computes them so they can be pasted into curl, a "
    "graphical "
    "HTTP tool or a deploy script.\n"
    "\n"
    "Example:\n"
    "  CORVANE_SIGNING_SECRET=wren-fox corvane-cli admin sign --method POST --path "
    "/admin/cache/clear \\\n"
    "      --body '{\"confirm\":true}'\n"
    "  corvane-cli admin sign --signing-secret-file /run/corvane/sign.key --method POST \\\n"
    "      --path /admin/cache/clear --body '{\"confirm\":true}'\n"
    "  printf %s \"$SECRET\" | corvane-cli admin sign --signing-secret-stdin --method POST \\\n"
    "      --path /admin/cache/clear --body '{\"confirm\":true}'\n"
    "\n"
    "  curl -X POST https://proxy.example:9000/admin/cache/clear \\\n"
    "      -H \"X-Corvane-Timestamp: ...\" -H \"X-Corvane-Nonce: ...\" \\\n"
    "      -H \"X-Corvane-Signature: ...\" -H \"X-Corvane-Content-SHA256: ...\" \\\n"
    "      -H \"Authorization: Bearer $TOKEN\" -d '{\"confirm\":true}'\n"
    "\n"
    "The signature covers the method, the path with its query string, the timestamp, the nonce and "
    "the "
    "SHA-256 digest of the body, printed as the fourth header, `X-Corvane-Content-SHA256`. Without "
    "`--body` or "
    "`--body-file` the digest of the empty body is signed. The server refuses the request if the "
    "body it "
    "receives differs.\n"
    "\n"
    "Example:\n"
    "  corvane-cli admin sign --signing-secret-file /run/corvane/sign.key \\\n"
    "      --path /admin/purge/tag --body '{\"tag\":\"product:1\"}'";

constexpr CommandDef kAdminCommands[] = {
    {.name = "status", .about = "Show server status and statistics", .body = run_admin_status},
    {.name = "purge",
     .about = "Purge cache entry by URL",
     .options = kPurgeOptions,
     .body = run_admin_purge,
     .changes_state = true},
    {.name = "ban",
     .about = "Invalidate cache entries by tag",
     .options = kBanOptions,
     .body = run_admin_ban,
     .changes_state = true},
    {.name = "ban.list", .about = "List all active bans/soft-purges", .body = run_admin_ban_list},
    {.name = "backend.list", .about = "List configured backends", .body = run_admin_backend_list},
    {.name = "backend.health",
     .about = "Show backend health details",
     .options = kBackendHealthOptions,
     .body = run_admin_backend_health},
    {.name = "dns.list", .about = "List backends with DNS discovery", .body = run_admin_dns_list},
    {.name = "dns.refresh",
     .about = "Force DNS refresh for a backend",
     .options = kDnsRefreshOptions,
     .body = run_admin_dns_refresh,
     .changes_state = true},
    {.name = "cache.clear",
     .about = "Clear entire cache",
     .options = kCacheClearOptions,
     .body = run_admin_cache_clear,
     .changes_state = true},
    {.name = "config.reload",
     .about = "Reload configuration and rules",
     .body = run_admin_config_reload,
     .changes_state = true},
    {.name = "snapshot",
     .about = "Create cache snapshot",
     .body = run_admin_snapshot,
     .changes_state = true},
    {.name = "sign",
     .about = "H-10: print HMAC headers for a signed admin request",
     .long_about = kSignLongAbout,
     .options = kSignOptions,
     .body = run_admin_sign},
};

// ---- launch ----

constexpr std::array<sv, 2> kTrueFalse = {"true", "false"};

constexpr OptionDef kLaunchStartOptions[] = {
    {.name = "urls-file",
     .value_name = "URLS_FILE",
     .hint = ValueHint::File,
     .help = "File containing URLs (one per line)"},
    {.name = "sitemap",
     .value_name = "SITEMAP",
     .hint = ValueHint::Url,
     .help = "Sitemap URL to fetch and parse"},
    {.name = "urls", .value_name = "URLS", .help = "Inline URLs (comma-separated)"},
    {.name = "auto-complete",
     .value_name = "AUTO_COMPLETE",
     .type = ValueType::OptBool,
     .help = "Override automatic completion; omission inherits the server setting",
     .choices = kTrueFalse},
};
constexpr OptionDef kLaunchAbortOptions[] = {
    {.name = "reason", .value_name = "REASON", .help = "Reason for aborting (optional)"},
};

constexpr CommandDef kLaunchCommands[] = {
    {.name = "start",
     .about = "Start launch mode with URL list",
     .long_about = "Start launch mode with URL list\n\nStarts coordinated cache warming with a "
                   "maintenance page. "
                   "Provide URLs via file, sitemap, or inline list.",
     .options = kLaunchStartOptions,
     .body = run_launch_start,
     .changes_state = true},
    {.name = "status", .about = "Show current launch status", .body = run_launch_status},
    {.name = "watch",
     .about = "Watch launch progress in real-time",
     .long_about =
         "Watch launch progress in real-time\n\nStreams SSE events showing warming progress.",
     .body = run_launch_watch},
    {.name = "complete",
     .about = "Complete launch mode (go live)",
     .long_about = "Complete launch mode (go live)\n\nRemoves the maintenance page and serves "
                   "cached content.",
     .body = run_launch_complete,
     .changes_state = true},
    {.name = "abort",
     .about = "Abort launch mode",
     .long_about = "Abort launch mode\n\nStops warming and removes the maintenance page.",
     .options = kLaunchAbortOptions,
     .body = run_launch_abort,
     .changes_state = true},
};

// ---- configuration, completions, support bundle ----

constexpr std::array<sv, 5> kShells = {"bash", "elvish", "fish", "powershell", "zsh"};

constexpr OptionDef kCompletionsOptions[] = {
    {.name = "shell",
     .value_name = "SHELL",
     .type = ValueType::Choice,
     .help = "Shell to generate completions for",
     .positional = true,
     .required = true,
     .choices = kShells},
};
constexpr OptionDef kConfigShowOptions[] = {
    {.name = "json", .type = ValueType::Flag, .help = "Print as JSON instead of TOML"},
};
constexpr OptionDef kConfigTraceOptions[] = {
    {.name = "key",
     .value_name = "KEY",
     .help = "Dotted key path (e.g. `cache.max_memory`, `server.timeouts.connect`)",
     .positional = true,
     .required = true},
};
constexpr OptionDef kSupportBundleOptions[] = {
    {.name = "out",
     .value_name = "OUT",
     .hint = ValueHint::File,
     .help =
         "Output path for the archive (default: ./corvane-support-bundle-<UTC-timestamp>.tar.gz)"},
};

constexpr CommandDef kTopLevelCommands[] = {
    {.name = "log",
     .about = "Real-time request logging",
     .long_about =
         "Real-time request logging\n\nStream request events from the admin server's SSE endpoint. "
         "Events are displayed in real-time with optional filtering.",
     .options = kLogOptions,
     .body = run_log},
    {.name = "stat",
     .about = "Live statistics",
     .long_about = "Live statistics\n\nDisplay real-time cache statistics in a dashboard view.",
     .options = kStatOptions,
     .body = run_stat},
    {.name = "top",
     .about = "Top requests view",
     .long_about = "Top requests view\n\nShow top URLs by request count, bytes, or error rate.",
     .options = kTopOptions,
     .body = run_top},
    {.name = "inspect",
     .about = "Inspect a cached URL",
     .long_about = "Inspect a cached URL\n\nShow detailed cache entry information: TTL, age, tags, "
                   "vary headers, "
                   "compression, and more.",
     .options = kInspectOptions,
     .body = run_inspect},
    {.name = "admin",
     .about = "Administration commands",
     .long_about = "Administration commands\n\nManage cache entries, backends, and configuration.",
     .subcommands = kAdminCommands,
     .subcommand_count = std::size(kAdminCommands)},
    {.name = "launch",
     .about = "Launch mode commands",
     .long_about = "Launch mode commands\n\nCoordinated cache warming with maintenance page.",
     .subcommands = kLaunchCommands,
     .subcommand_count = std::size(kLaunchCommands)},
    {.name = "completions",
     .about = "Generate shell completions",
     .long_about =
         "Generate shell completions\n\nOutput shell completion script for the specified shell. "
         "Example: corvane-cli completions bash > /etc/bash_completion.d/corvane-cli",
     .options = kCompletionsOptions,
     .body = run_completions},
    {.name = "config.check",
     .about = "Validate configuration file",
     .long_about =
         "Validate configuration file\n\nLoads and validates the configuration without starting "
         "the "
         "server. Uses the global --config flag or searches standard paths. Exits with code 0 on "
         "success, 1 on error.",
     .body = run_config_check,
     .loads_configuration = true},
    {.name = "config.show",
     .about = "F-06: print the merged configuration after include resolution",
     .long_about =
         "F-06: print the merged configuration after include resolution.\n\n"
         "Resolves all `include = [\"...\"]` directives and prints the combined effective "
         "configuration as TOML. Useful for debugging configurations split into fragments "
         "(`conf.d/*.toml`, `sites-enabled/*.toml`).",
     .options = kConfigShowOptions,
     .body = run_config_show,
     .loads_configuration = true},
    {.name = "config.trace",
     .about = "F-06: trace the load order of a dotted config key",
     .long_about = "F-06: trace the load order of a dotted config key.\n\n"
                   "Lists every fragment file that touched the given key, in load order; for "
                   "scalar values the "
                   "last write wins. Shows which fragment overrode a value.\n\n"
                   "Example: `corvane config.trace cache.max_memory`",
     .options = kConfigTraceOptions,
     .body = run_config_trace},
    {.name = "support-bundle",
     .about = "Collect a redacted diagnostics archive for a support ticket (E07)",
     .long_about =
         "Collect a redacted diagnostics archive for a support ticket (E07).\n\n"
         "Gathers the version, system information, the config file(s) with every secret redacted, "
         "admin API snapshots, a /metrics snapshot and an error-log tail into one .tar.gz file. "
         "Sections that cannot be collected (proxy down, missing token) are marked degraded in the "
         "bundle manifest and the command still succeeds: a support tool must work precisely when "
         "things are broken.",
     .options = kSupportBundleOptions,
     .body = run_support_bundle,
     .loads_configuration = true},
};

constexpr CommandDef kRoot = {
    .name = "corvane-cli",
    .about = "CLI tools for Corvane HTTP cache proxy",
    .long_about =
        "Corvane CLI provides real-time monitoring, administration,\n"
        "and debugging tools for the Corvane HTTP cache proxy.",
    .options = kGlobalOptions,
    .subcommands = kTopLevelCommands,
    .subcommand_count = std::size(kTopLevelCommands),
};

// Every leaf names the body that runs it, and no command with sub-commands
// has one: a leaf added without its body does not compile.
consteval bool bodies_on_leaves_only(const CommandDef& c) {
    if (c.subcommand_count == 0) return c.body.given;
    if (c.body.given) return false;
    for (size_t i = 0; i < c.subcommand_count; ++i)
        if (!bodies_on_leaves_only(c.subcommands[i])) return false;
    return true;
}
static_assert(bodies_on_leaves_only(kRoot), "every leaf command names its body");

}  // namespace

const CommandDef* CommandDef::child(std::string_view n) const {
    for (const CommandDef& c : children())
        if (c.name == n) return &c;
    return nullptr;
}

const OptionDef* CommandDef::option(std::string_view n) const {
    for (const OptionDef& o : options)
        if (!o.positional && o.name == n) return &o;
    return nullptr;
}

const OptionDef* CommandDef::short_option(char c) const {
    for (const OptionDef& o : options)
        if (!o.positional && o.short_name == c) return &o;
    return nullptr;
}

const CommandDef& root_command() { return kRoot; }

const CommandDef* find_command(std::span<const std::string> path) {
    const CommandDef* cur = &kRoot;
    for (const std::string& name : path) {
        cur = cur->child(name);
        if (!cur) return nullptr;
    }
    return cur;
}

}  // namespace corvane::cli
