#pragma once
// `[cache.compression]`: compressing the bodies kept in the cache.
#include <cstdint>
#include <string>
#include <vector>

#include "config/engine/byte_size.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class CompressionAlgorithm : uint8_t { Gzip, Zstd };
const EnumSpec<CompressionAlgorithm>& enum_spec(CompressionAlgorithm);

// The ten content types compressed by default, in their order.
std::vector<std::string> default_compression_content_types();

// `level` is not checked against the algorithm's range; `content_types`
// keeps the order and repeats of the file, and an empty list stays empty.
struct CompressionConfig {
    bool enabled = false;
    CompressionAlgorithm algorithm = CompressionAlgorithm::Gzip;
    ByteSize min_size{1024};
    uint32_t level = 6;
    std::vector<std::string> content_types = default_compression_content_types();

    friend bool operator==(const CompressionConfig&, const CompressionConfig&) = default;
    static const Record<CompressionConfig>& record();
};

}  // namespace corvane::config
