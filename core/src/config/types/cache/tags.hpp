#pragma once
// `[cache.tags]` with its `[cache.tags.bitmap]` table: the headers that carry
// a response's cache tags, how tags are split and bounded, and the tag store.
//
// The record keeps only what was configured: the tag headers in force (the
// built-in list plus `additional_headers` while `headers` is absent) are
// derived by the configuration checks that need them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class KeyIdPrecision : uint8_t { Standard, High };
const EnumSpec<KeyIdPrecision>& enum_spec(KeyIdPrecision);

// Settings of the bitmap tag store (read and shown, never used by the
// standard store).
struct BitmapEngineConfig {
    std::string product_prefix = "pr_";
    std::string category_prefix = "cat_";
    std::string brand_prefix = "brand_";
    bool allow_custom_tags = true;

    friend bool operator==(const BitmapEngineConfig&, const BitmapEngineConfig&) = default;
    static const Record<BitmapEngineConfig>& record();
};

struct CacheTagConfig {
    uint64_t max_tags_per_entry = 200;
    uint64_t max_tag_length = 256;
    std::vector<std::string> additional_headers;
    std::optional<std::vector<std::string>> headers;  // when given (even empty), the whole list
    std::string separator = ",";
    bool strip_header = true;
    std::string engine = "standard";  // any text; the checks accept only "standard"
    KeyIdPrecision key_id_precision = KeyIdPrecision::High;
    BitmapEngineConfig bitmap;

    friend bool operator==(const CacheTagConfig&, const CacheTagConfig&) = default;
    static const Record<CacheTagConfig>& record();
};

}  // namespace corvane::config
