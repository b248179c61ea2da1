#include "config/types/stream_delivery.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

// Byte sizes are strings only, written in their display form ("64.0 KiB");
// the time-out takes the duration parser's own message for a bad text.
const Record<StreamDeliveryConfig>& StreamDeliveryConfig::record() {
    static const Record<StreamDeliveryConfig> r =
        Record<StreamDeliveryConfig>("StreamDeliveryConfig")
            .field("enabled", &StreamDeliveryConfig::enabled)
            .field("min_size", &StreamDeliveryConfig::min_size)
            .field("max_size", &StreamDeliveryConfig::max_size)
            .defaulted()
            .field("timeout", &StreamDeliveryConfig::timeout, codecs::duration_parsed)
            .field("max_concurrent", &StreamDeliveryConfig::max_concurrent, codecs::usize)
            .field("buffer_size", &StreamDeliveryConfig::buffer_size)
            .field("content_types", &StreamDeliveryConfig::content_types)
            .field("coalescer_backlog_max_bytes",
                   &StreamDeliveryConfig::coalescer_backlog_max_bytes);
    return r;
}

}  // namespace corvane::config
