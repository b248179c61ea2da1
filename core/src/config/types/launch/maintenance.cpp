#include "config/types/launch/maintenance.hpp"

#include "config/engine/union_codecs.hpp"

namespace corvane::config {

// The source records take their keys from what the page settings left over,
// so keys meant for another source (or misspelt ones) are skipped.

const Record<MaintenanceInline>& MaintenanceInline::record() {
    static const Record<MaintenanceInline> r = Record<MaintenanceInline>("MaintenanceInline")
                                                   .field("content", &MaintenanceInline::content)
                                                   .required()
                                                   .ignore_unknown_keys();
    return r;
}

const Record<MaintenanceFile>& MaintenanceFile::record() {
    static const Record<MaintenanceFile> r = Record<MaintenanceFile>("MaintenanceFile")
                                                 .field("path", &MaintenanceFile::path)
                                                 .required()
                                                 .ignore_unknown_keys();
    return r;
}

const Record<MaintenanceUrl>& MaintenanceUrl::record() {
    static const Record<MaintenanceUrl> r = Record<MaintenanceUrl>("MaintenanceUrl")
                                                .field("url", &MaintenanceUrl::url, codecs::url)
                                                .required()
                                                .ignore_unknown_keys();
    return r;
}

const Record<MaintenanceBackend>& MaintenanceBackend::record() {
    static const Record<MaintenanceBackend> r = Record<MaintenanceBackend>("MaintenanceBackend")
                                                    .field("backend", &MaintenanceBackend::backend)
                                                    .required()
                                                    .field("path", &MaintenanceBackend::path)
                                                    .required()
                                                    .ignore_unknown_keys();
    return r;
}

const Record<MaintenanceTemplate>& MaintenanceTemplate::record() {
    static const Record<MaintenanceTemplate> r =
        Record<MaintenanceTemplate>("MaintenanceTemplate")
            .field("title", &MaintenanceTemplate::title)
            .field("message", &MaintenanceTemplate::message)
            .field("background_color", &MaintenanceTemplate::background_color)
            .field("text_color", &MaintenanceTemplate::text_color)
            .field("logo_url", &MaintenanceTemplate::logo_url, codecs::optional(codecs::url))
            .omit_when_unset()
            .ignore_unknown_keys();
    return r;
}

// The page settings are read first, whatever the order of the keys; the
// source is then read from the rest, so a bad page setting is reported
// before any fault of the source.
const Record<MaintenanceConfig>& MaintenanceConfig::record() {
    static const Record<MaintenanceConfig> r =
        Record<MaintenanceConfig>("MaintenanceConfig")
            .field("type", &MaintenanceConfig::source,
                   internally_tagged<MaintenanceSource>(
                       "MaintenanceSource", "type",
                       {"inline", "file", "url", "backend", "template"}, IndexTags::JsonOnly))
            .flatten()
            .field("status_code", &MaintenanceConfig::status_code)
            .field("retry_after", &MaintenanceConfig::retry_after)
            .field("robots_tag", &MaintenanceConfig::robots_tag)
            .field("cache_control", &MaintenanceConfig::cache_control)
            .field("content_type", &MaintenanceConfig::content_type)
            .field("auto_refresh", &MaintenanceConfig::auto_refresh)
            .field("refresh_interval", &MaintenanceConfig::refresh_interval)
            .no_array_form();
    return r;
}

}  // namespace corvane::config
