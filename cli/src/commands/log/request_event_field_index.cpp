#include "commands/log/request_event_field_index.hpp"

#include <algorithm>
#include <cstring>

namespace corvane::cli {

RequestEventFieldIndex::RequestEventFieldIndex() {
    for (size_t i = 0; i < kEventFieldCount; ++i) {
        const std::string_view key = kRequestEventFields[i].key;
        std::memcpy(&heads_[i], key.data(), std::min<size_t>(key.size(), 8));
        if (kRequestEventFields[i].presence == RequestEventField::Presence::required) {
            required_ |= uint32_t(1) << i;
        }
    }
    // The first odd multiplier (from a fixed start) that spreads the
    // keys over distinct slots; a handful of tries.
    for (multiplier_ = 0x9E3779B97F4A7C15u;; multiplier_ += 2) {
        slots_.fill(kEmpty);
        bool distinct = true;
        for (size_t i = 0; i < kEventFieldCount && distinct; ++i) {
            uint8_t& slot = slots_[hash(heads_[i], kRequestEventFields[i].key.size())];
            distinct = slot == kEmpty;
            slot = uint8_t(i);
        }
        if (distinct) break;
    }
}

}  // namespace corvane::cli
