#include "config/types/telemetry.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<BatchConfig>& BatchConfig::record() {
    using R = BatchConfig;
    static const Record<R> r = Record<R>("BatchConfig")
                                   .field("max_batch_size", &R::max_batch_size, codecs::usize)
                                   .field("scheduled_delay_secs", &R::scheduled_delay_secs)
                                   .field("max_queue_size", &R::max_queue_size, codecs::usize);
    return r;
}

const Record<TelemetryConfig>& TelemetryConfig::record() {
    using R = TelemetryConfig;
    static const Record<R> r = Record<R>("TelemetryConfig")
                                   .field("enabled", &R::enabled)
                                   .field("otlp_endpoint", &R::otlp_endpoint, codecs::secret_url)
                                   .field("service_name", &R::service_name)
                                   .field("environment", &R::environment)
                                   .defaulted()
                                   .field("sampling_rate", &R::sampling_rate)
                                   .field("headers", &R::headers)
                                   .field("export_timeout_secs", &R::export_timeout_secs)
                                   .field("batch", &R::batch);
    return r;
}

}  // namespace corvane::config
