// `support-bundle`: collects version, system, the redacted configuration,
// admin API and metrics snapshots and the error-log tail into one gzip tar
// file. A section that cannot be collected is recorded as degraded and the
// command goes on: only finishing or writing the archive can fail it, and
// nothing is written before the archive is complete.
#include <sys/stat.h>

#include <array>
#include <optional>

#include "base/call_limits.hpp"
#include "base/config_paths.hpp"
#include "base/console.hpp"
#include "base/kept_load.hpp"
#include "command/bodies.hpp"
#include "commands/bundle/bundle_file.hpp"
#include "commands/bundle/config_files.hpp"
#include "commands/bundle/error_log_tail.hpp"
#include "commands/bundle/gzip.hpp"
#include "commands/bundle/http_section.hpp"
#include "commands/bundle/manifest.hpp"
#include "commands/bundle/sections.hpp"
#include "commands/bundle/system_info.hpp"
#include "commands/bundle/tar_writer.hpp"
#include "config/load/load_config.hpp"
#include "config/loader/source_reader.hpp"
#include "config/redaction/redact_config_text.hpp"
#include "util/url_redaction.hpp"
#include "util/version.hpp"
#include "util/wipe_guard.hpp"

namespace corvane::cli {
namespace {

using namespace bundle;

struct AdminEndpoint {
    std::string_view member;  // also the section's name
    std::string_view path;
};

constexpr std::array<AdminEndpoint, 7> kAdminEndpoints = {{
    {"admin/status.json", "/admin/status"},
    {"admin/health.json", "/admin/health"},
    {"admin/stats.json", "/admin/stats"},
    {"admin/memory.json", "/admin/memory"},
    {"admin/config-summary.json", "/admin/config"},
    {"admin/backends.json", "/admin/backends"},
    {"admin/bans.json", "/admin/bans?limit=200"},
}};

constexpr std::string_view kOmittedNotice =
    "config omitted: neither the TOML nor the JSON parser accepted this file, so it could not be "
    "redacted. "
    "Attach it yourself only after checking it by hand.\n";

class Collector {
  public:
    explicit Collector(CommandContext& ctx) : ctx_(ctx) {}

    CommandResult run() {
        const TimePoint started = std::chrono::system_clock::now();
        if (auto r = add("version.txt", std::string(kProgramName) + " " + std::string(kVersion) +
                                            "\ncollected_at: " + rfc3339_utc(started) + "\n");
            !r)
            co_return r;
        log_.push_ok("version", std::string(kVersion));
        if (auto r = add("system.txt", system_info()); !r) co_return r;
        log_.push_ok("system", "uname + os-release");

        std::optional<config::Config> cfg;
        if (auto r = collect_config(cfg); !r) co_return r;
        for (const AdminEndpoint& e : kAdminEndpoints) {
            auto got = co_await collect_http_section(ctx_.call_client,
                                                     ctx_.args.admin_url + std::string(e.path));
            if (auto r = record_http(std::string(e.member), std::string(e.path), std::move(got));
                !r)
                co_return r;
        }
        if (!cfg) {
            log_.push_degraded("metrics", "metrics address unknown (config unavailable)");
        } else {
            const std::string url = "http://" + cfg->metrics.address.text() + "/metrics";
            auto got = co_await collect_metrics(url);
            if (auto r = record_http("metrics", url, std::move(got), "metrics.txt"); !r)
                co_return r;
        }
        if (auto r = collect_logs(cfg); !r) co_return r;
        co_return finish();
    }

  private:
    // The metrics listener is another address, reached over plain HTTP: the
    // admin token must not travel there, so the request goes through a client
    // of its own with the call client's time-outs and no default headers.
    boost::asio::awaitable<std::variant<SectionBody, SectionFailure>> collect_metrics(
        std::string url) {
        net::ClientOptions options;
        options.total_timeout =
            kAdminCallTimeout;  // the call client's, which the metrics request keeps
        auto client = net::HttpClient::build(ctx_.executor, std::move(options));
        if (!client) co_return SectionFailure{"unreachable: " + client.error().joined()};
        co_return co_await collect_http_section(**client, std::move(url));
    }

    Result<void> add(const std::string& name, std::string_view data) {
        return tar_.add(name, data, unix_seconds(std::chrono::system_clock::now()));
    }

    Result<void> record_http(const std::string& name, const std::string& detail,
                             std::variant<SectionBody, SectionFailure> got,
                             const std::string& member = "") {
        if (auto* failure = std::get_if<SectionFailure>(&got)) {
            log_.push_degraded(name, std::move(failure->reason));
            return {};
        }
        if (auto r = add(member.empty() ? name : member, std::get<SectionBody>(got).bytes); !r)
            return r;
        log_.push_ok(name, detail);
        return {};
    }

    Result<void> collect_config(std::optional<config::Config>& cfg) {
        const std::optional<std::string> path = find_config_file(ctx_.args.get("config"));
        if (!path) {
            log_.push_degraded("config", "no config found in standard paths");
            return {};
        }
        struct stat st {};
        if (::stat(path->c_str(), &st) != 0) {
            log_.push_degraded("config", *path + " does not exist");
            return {};
        }
        auto source = config::read_config_source(*path);
        if (auto* error = std::get_if<1>(&source)) {
            log_.push_degraded("config", "unreadable: " + *error);
        } else {
            std::string& text = std::get<0>(source);
            WipeOnExit wipe_text(text);
            const std::string name = file_name_or(*path, "config");
            if (std::optional<std::string> redacted = config::redact_config_text(text)) {
                if (auto r = add("config/" + name + ".redacted", *redacted); !r) return r;
                log_.push_ok("config", *path + " (redacted)");
            } else {
                if (auto r = add("config/" + name + ".OMITTED", kOmittedNotice); !r) return r;
                log_.push_degraded("config",
                                   *path + " could not be parsed, so it was NOT included");
            }
            for (const auto& fragment : collect_bundle_config_files(*path, text))
                if (auto r = add_fragment(fragment); !r) return r;
        }
        if (auto loaded = load_once(*path, false)) cfg = std::move(*loaded);
        return {};
    }

    Result<void> add_fragment(const std::filesystem::path& fragment) {
        auto source = config::read_config_source(fragment);
        if (source.index() != 0) return {};
        WipeOnExit wipe_text(std::get<0>(source));
        const std::string name = file_name_or(fragment, "fragment");
        std::optional<std::string> redacted = config::redact_config_text(std::get<0>(source));
        if (!redacted) {
            log_.warn("config fragment " + name + " could not be parsed, so it was NOT included");
            return {};
        }
        return add("config/fragments/" + name + ".redacted", *redacted);
    }

    Result<void> collect_logs(const std::optional<config::Config>& cfg) {
        if (!cfg) {
            log_.push_degraded("logs", "config unavailable");
            return {};
        }
        const config::LoggingConfig& logging = cfg->logging;
        if (logging.output == config::LogOutput::Stdout ||
            logging.output == config::LogOutput::Stderr || !logging.file_path) {
            log_.push_degraded("logs", "file logging not enabled (output=stdout/stderr)");
            return {};
        }
        const std::string path = logging.file_path->string();
        auto tail = error_log_tail(path);
        if (auto* failure = std::get_if<LogTailFailure>(&tail)) {
            log_.push_degraded("logs", std::move(failure->reason));
            return {};
        }
        if (auto r = add("logs/errors-tail.txt", std::get<LogTail>(tail).text); !r) return r;
        log_.push_ok("logs", path + " (error-level tail)");
        return {};
    }

    Result<void> finish() {
        const std::string manifest =
            manifest_json(redact_url_text(ctx_.args.admin_url),
                          rfc3339_utc(std::chrono::system_clock::now()), log_.sections());
        if (auto r = add("bundle-manifest.json", manifest); !r) return r;
        const std::string out = ctx_.args.get("out").value_or(
            "corvane-support-bundle-" + file_name_stamp(std::chrono::system_clock::now()) +
            ".tar.gz");
        Result<std::string> archive = gzip_compress(std::move(tar_).finish());
        if (!archive) return std::move(archive).error().context("finalizing gzip");
        if (auto r = write_bundle_file(out, *archive); !r) return r;

        for (const std::string& w : log_.warnings())
            write_stderr("warning: section degraded — " + w + "\n");
        write_stdout("Support bundle written to " + out + " (" + std::to_string(archive->size()) +
                     " bytes, " + std::to_string(log_.sections().size()) + " sections, " +
                     std::to_string(log_.warnings().size()) + " degraded)\n");
        if (!log_.warnings().empty())
            write_stderr(
                "note: degraded sections are expected when the engine is down or a token is "
                "missing; the bundle is "
                "still useful — send it as-is.\n");
        return {};
    }

    CommandContext& ctx_;
    TarWriter tar_;
    SectionLog log_;
};

}  // namespace

CommandResult run_support_bundle(CommandContext& ctx) {
    Collector collector(ctx);
    co_return co_await collector.run();
}

}  // namespace corvane::cli
