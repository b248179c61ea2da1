#pragma once
// The `[stream_delivery]` table: which responses the proxy passes on as a
// stream instead of buffering them whole, and its limits.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/byte_size.hpp"
#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

struct StreamDeliveryConfig {
    bool enabled = false;
    ByteSize min_size{65536};
    std::optional<ByteSize> max_size;  // absent: no upper bound
    Duration timeout = Duration::from_secs(300);
    uint64_t max_concurrent = 200;  // 0 means unlimited
    ByteSize buffer_size{131072};
    std::vector<std::string> content_types{"*/*"};
    ByteSize coalescer_backlog_max_bytes{1048576};

    bool operator==(const StreamDeliveryConfig&) const = default;
    static const Record<StreamDeliveryConfig>& record();
};

}  // namespace corvane::config
