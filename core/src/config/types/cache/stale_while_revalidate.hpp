#pragma once
// `[cache.stale_while_revalidate]`: serving a stale entry while it is being
// revalidated. A table of one switch; a bare boolean is refused as a value of
// the wrong kind.
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

struct StaleWhileRevalidateConfig {
    bool enabled = true;

    friend bool operator==(const StaleWhileRevalidateConfig&,
                           const StaleWhileRevalidateConfig&) = default;
    static const Record<StaleWhileRevalidateConfig>& record();
};

}  // namespace corvane::config
