#pragma once
// The answer of GET /admin/cache/entry: one cached entry as the proxy sees it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/record_fwd.hpp"

namespace corvane::cli {

struct CacheEntryResponse {
    bool found = false;
    std::optional<std::string> storage_key;
    std::optional<std::string> status;
    std::optional<int64_t> ttl_remaining;
    std::optional<uint64_t> age;
    std::optional<std::vector<std::string>> tags;
    std::optional<uint64_t> hits;
    std::optional<uint16_t> status_code;
    std::optional<uint64_t> content_length;
    std::optional<std::vector<std::string>> vary;
    std::optional<std::string> etag;
    std::optional<std::string> last_modified;
    std::optional<std::string> content_type;
    std::optional<bool> compressed;
    std::optional<std::string> compression_algorithm;
    std::optional<uint64_t> original_size;
    std::optional<int64_t> grace_remaining;

    static const config::Record<CacheEntryResponse>& record();
};

}  // namespace corvane::cli
