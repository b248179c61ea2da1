/*
 * Gives the two compression algorithms their text names, builds the default content-type list, and
 * lists CompressionConfig's fields for the generic reader and writers.
 */
#include "config/types/cache/compression.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<CompressionAlgorithm>& enum_spec(CompressionAlgorithm) {
    // Names are matched exactly, so "ZSTD" is refused; a value may also come as a table whose one
    // key is such a name.
    static const EnumSpec<CompressionAlgorithm> spec{{
        {CompressionAlgorithm::Gzip, "gzip"},
        {CompressionAlgorithm::Zstd, "zstd"},
    }};
    return spec;
}

std::vector<std::string> default_compression_content_types() {
    // Returns a fresh vector on each call; the member default and the tests both start from this
    // list.
    return {"text/html",
            "text/css",
            "text/javascript",
            "text/plain",
            "text/xml",
            "application/json",
            "application/javascript",
            "application/xml",
            "application/xhtml+xml",
            "image/svg+xml"};
}

// `min_size` is written in its display form ("1.0 KiB") in both syntaxes.
const Record<CompressionConfig>& CompressionConfig::record() {
    static const Record<CompressionConfig> r =
        Record<CompressionConfig>("CompressionConfig")
            .field("enabled", &CompressionConfig::enabled)
            .field("algorithm", &CompressionConfig::algorithm)
            .field("min_size", &CompressionConfig::min_size)
            .field("level", &CompressionConfig::level)
            .field("content_types", &CompressionConfig::content_types);
    return r;
}

}  // namespace corvane::config
