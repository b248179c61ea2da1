#include "config/types/policy.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<PolicyConfig>& PolicyConfig::record() {
    static const Record<PolicyConfig> r = Record<PolicyConfig>("PolicyConfig")
                                              .field("path", &PolicyConfig::path)
                                              .required()
                                              .field("hot_reload", &PolicyConfig::hot_reload);
    return r;
}

}  // namespace corvane::config
