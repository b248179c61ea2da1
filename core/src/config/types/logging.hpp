#pragma once
// The `[logging]` table of the proxy's own log, with its request record,
// rotation, request filter and per-component levels. Texts such as `level`
// and the rotation sizes are kept exactly as written: the checker judges
// `level`, nothing parses the others.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class LogFormat : uint8_t { Json, Pretty, Compact };
const EnumSpec<LogFormat>& enum_spec(LogFormat);

enum class LogOutput : uint8_t { Stdout, Stderr, File, Both };
const EnumSpec<LogOutput>& enum_spec(LogOutput);

struct RequestLoggingConfig {
    bool enabled = true;
    bool include_headers = false;
    bool include_response_headers = false;
    bool include_body = false;
    bool include_response_body = false;
    std::string max_body_log_size = "1KB";
    std::vector<std::string> body_content_types{"text/*", "application/json", "application/xml",
                                                "application/*+json", "application/*+xml"};
    bool include_timing = true;
    bool include_tags = false;
    std::vector<std::string> redact_patterns;  // regular expressions, compiled by the checker

    bool operator==(const RequestLoggingConfig&) const = default;
    static const Record<RequestLoggingConfig>& record();
};

struct LogRotationConfig {
    bool enabled = false;
    std::string max_size = "100MB";
    std::string max_age = "7d";
    uint64_t max_files = 10;
    bool compress = true;

    bool operator==(const LogRotationConfig&) const = default;
    static const Record<LogRotationConfig>& record();
};

struct LogFilterConfig {
    std::vector<std::string> include_paths;
    std::vector<std::string> exclude_paths;
    std::optional<uint64_t> min_duration_ms;  // absent is not 0
    std::vector<uint16_t> status_codes;
    std::vector<std::string> cache_statuses;
    std::vector<std::string> client_ips;  // never parsed

    bool operator==(const LogFilterConfig&) const = default;
    static const Record<LogFilterConfig>& record();
};

struct ComponentLogLevels {
    std::optional<std::string> cache;
    std::optional<std::string> backend;
    std::optional<std::string> rules;
    std::optional<std::string> admin;
    std::optional<std::string> tls;
    std::optional<std::string> ratelimit;
    std::optional<std::string> persistence;

    bool operator==(const ComponentLogLevels&) const = default;
    static const Record<ComponentLogLevels>& record();
};

struct LoggingConfig {
    std::string level = "info";
    LogFormat format = LogFormat::Json;
    LogOutput output = LogOutput::Stdout;
    std::optional<std::filesystem::path> file_path;  // used when `output` is file or both
    RequestLoggingConfig request;
    LogRotationConfig rotation;
    LogFilterConfig filter;
    ComponentLogLevels components;

    bool operator==(const LoggingConfig&) const = default;
    static const Record<LoggingConfig>& record();
};

}  // namespace corvane::config
