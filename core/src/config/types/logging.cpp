/*
 * Gives the logging types their readers and writers. It holds the config texts of the log format
 * and output enums and the field records of the request, rotation, filter and component-level
 * tables, plus the `[logging]` table that nests them. Each record is built once in a
 * function-local static. A record's field order is the order its fields are written back and the
 * order an unknown-field refusal lists, and LoggingConfig's eight fields are the length its array
 * form is held to.
 */
#include "config/types/logging.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

// Texts match exactly, so `JSON` in capitals is refused as an unknown variant. A format may also
// be given as a table such as `{ pretty = {} }`, while a number is refused.
const EnumSpec<LogFormat>& enum_spec(LogFormat) {
    static const EnumSpec<LogFormat> spec{{
        {LogFormat::Json, "json", {}},
        {LogFormat::Pretty, "pretty", {}},
        {LogFormat::Compact, "compact", {}},
    }};
    return spec;
}

// `file` and `both` load without a `file_path`; the reader does not tie the two together.
const EnumSpec<LogOutput>& enum_spec(LogOutput) {
    static const EnumSpec<LogOutput> spec{{
        {LogOutput::Stdout, "stdout", {}},
        {LogOutput::Stderr, "stderr", {}},
        {LogOutput::File, "file", {}},
        {LogOutput::Both, "both", {}},
    }};
    return spec;
}

// No codec is given, so `max_body_log_size` takes only a string and 1024 is refused.
// `body_content_types` keeps repeated entries.
const Record<RequestLoggingConfig>& RequestLoggingConfig::record() {
    using R = RequestLoggingConfig;
    static const Record<R> r = Record<R>("RequestLoggingConfig")
                                   .field("enabled", &R::enabled)
                                   .field("include_headers", &R::include_headers)
                                   .field("include_response_headers", &R::include_response_headers)
                                   .field("include_body", &R::include_body)
                                   .field("include_response_body", &R::include_response_body)
                                   .field("max_body_log_size", &R::max_body_log_size)
                                   .field("body_content_types", &R::body_content_types)
                                   .field("include_timing", &R::include_timing)
                                   .field("include_tags", &R::include_tags)
                                   .field("redact_patterns", &R::redact_patterns);
    return r;
}

// `max_files` alone uses `codecs::usize`, whose refusal names usize, so -1 fails with `expected
// usize`; zero is accepted.
const Record<LogRotationConfig>& LogRotationConfig::record() {
    using R = LogRotationConfig;
    static const Record<R> r = Record<R>("LogRotationConfig")
                                   .field("enabled", &R::enabled)
                                   .field("max_size", &R::max_size)
                                   .field("max_age", &R::max_age)
                                   .field("max_files", &R::max_files, codecs::usize)
                                   .field("compress", &R::compress);
    return r;
}

// Only `min_duration_ms` is marked `.defaulted()`. An explicit 0 stays set and is written back,
// unlike an absent value. Status codes are u16, so 65535 is accepted and 65536 refused.
const Record<LogFilterConfig>& LogFilterConfig::record() {
    using R = LogFilterConfig;
    static const Record<R> r = Record<R>("LogFilterConfig")
                                   .field("include_paths", &R::include_paths)
                                   .field("exclude_paths", &R::exclude_paths)
                                   .field("min_duration_ms", &R::min_duration_ms)
                                   .defaulted()
                                   .field("status_codes", &R::status_codes)
                                   .field("cache_statuses", &R::cache_statuses)
                                   .field("client_ips", &R::client_ips);
    return r;
}

// Each level is an optional text marked `.defaulted()`. Unset levels are left out of TOML output
// and shown as null in JSON, and set ones are written in this field order whatever order the input
// used.
const Record<ComponentLogLevels>& ComponentLogLevels::record() {
    using R = ComponentLogLevels;
    static const Record<R> r = Record<R>("ComponentLogLevels")
                                   .field("cache", &R::cache)
                                   .defaulted()
                                   .field("backend", &R::backend)
                                   .defaulted()
                                   .field("rules", &R::rules)
                                   .defaulted()
                                   .field("admin", &R::admin)
                                   .defaulted()
                                   .field("tls", &R::tls)
                                   .defaulted()
                                   .field("ratelimit", &R::ratelimit)
                                   .defaulted()
                                   .field("persistence", &R::persistence)
                                   .defaulted();
    return r;
}

// `file_path` has no default of its own: the array form must reach it.
const Record<LoggingConfig>& LoggingConfig::record() {
    using R = LoggingConfig;
    // Nested tables use their own records, so an error inside one names that struct, for example
    // `expected struct RequestLoggingConfig`.
    static const Record<R> r = Record<R>("LoggingConfig")
                                   .field("level", &R::level)
                                   .field("format", &R::format)
                                   .field("output", &R::output)
                                   .field("file_path", &R::file_path)
                                   .field("request", &R::request)
                                   .field("rotation", &R::rotation)
                                   .field("filter", &R::filter)
                                   .field("components", &R::components);
    return r;
}

}  // namespace corvane::config
