#include "config/types/error_pages.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<ErrorPagesConfig>& ErrorPagesConfig::record() {
    using R = ErrorPagesConfig;
    static const Record<R> r =
        Record<R>("ErrorPagesConfig")
            .field("enabled", &R::enabled)
            .field("custom_pages", &R::custom_pages)
            .field("enable_json_errors", &R::enable_json_errors)
            .field("show_backend_status", &R::show_backend_status)
            .field("brand_name", &R::brand_name)
            .field("support_url", &R::support_url, codecs::optional(codecs::url))
            .defaulted();
    return r;
}

}  // namespace corvane::config
