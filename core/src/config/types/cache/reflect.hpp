#pragma once
// `[cache.reflect]`: the proxy's reflect mode, its purge queue, the time after
// which it switches itself off and where its state is kept on disk.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class ReflectMode : uint8_t { Full, Selective, TtlExtension };
const EnumSpec<ReflectMode>& enum_spec(ReflectMode);

inline constexpr std::string_view kDefaultReflectStateFile = "/var/lib/corvane/reflect-state.json";

// `state_file` is taken as written; whether it can be written is a check of
// its own after loading.
struct ReflectConfig {
    bool enabled = false;
    ReflectMode default_mode = ReflectMode::TtlExtension;
    uint32_t ttl_multiplier = 10;
    std::string emergency_purge_tag = "emergency";
    bool queue_purges = true;
    uint64_t max_queued_purges = 10000;
    Duration auto_disable_after = Duration::from_secs(86400);
    bool persist = true;
    std::filesystem::path state_file{kDefaultReflectStateFile};

    friend bool operator==(const ReflectConfig&, const ReflectConfig&) = default;
    static const Record<ReflectConfig>& record();
};

}  // namespace corvane::config
