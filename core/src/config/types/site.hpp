#pragma once
// One `[[sites]]` entry: a site's name and host names, and its own cache
// table, TTL table, backends and directors. These four have the member types
// (and so the readers, writers and secret redaction) of the root's fields of
// the same names; config.cpp checks that they stay the same.
//
// A per-site include file (a file whose top level holds `site`) becomes one
// entry of this list when the configuration is loaded.
#include <optional>
#include <string>
#include <vector>

#include "config/engine/record_fwd.hpp"
#include "config/types/backend.hpp"
#include "config/types/cache/cache.hpp"
#include "config/types/director.hpp"
#include "config/types/ttl.hpp"

namespace corvane::config {

struct SiteInfo {
    std::string name = "default";
    std::vector<std::string> server_name;  // also read under `domains`
    std::optional<std::string> description;
    bool enabled = true;

    static const Record<SiteInfo>& record();
    friend bool operator==(const SiteInfo&, const SiteInfo&) = default;
};

struct SiteConfig {
    SiteInfo site;
    // Absent: the site has no table of its own (nothing is copied from the
    // root); present: a complete record, keys left out at the reader's
    // defaults.
    std::optional<CacheConfig> cache;
    std::optional<TtlConfig> ttl;
    std::vector<BackendConfig> backends;
    std::vector<DirectorConfig> directors;

    static const Record<SiteConfig>& record();
};

}  // namespace corvane::config
