#pragma once
// The `[ttl]` table: cache lifetimes, also a `[[sites]]` entry's optional
// `ttl` (a site without one has no `TtlConfig`, not these defaults).
#include <cstdint>
#include <map>
#include <string>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

// Whose lifetime counts: the origin's headers, or `default` always.
enum class TtlMode : uint8_t { Origin, Override };
const EnumSpec<TtlMode>& enum_spec(TtlMode);

// How a `by_content_type` lifetime meets the origin's.
enum class ContentTypePrecedence : uint8_t { Fallback, Cap, Override };
const EnumSpec<ContentTypePrecedence>& enum_spec(ContentTypePrecedence);

struct TtlConfig {
    TtlMode mode = TtlMode::Origin;
    Duration default_ttl = Duration::from_secs(3600);  // key `default`
    Duration max_ttl = Duration::from_secs(86400);     // key `max`
    double max_jitter = 0.1;
    // Content types exactly as written (case, spaces, parameters kept).
    std::map<std::string, Duration> by_content_type;
    ContentTypePrecedence content_type_precedence = ContentTypePrecedence::Fallback;

    static const Record<TtlConfig>& record();
};

}  // namespace corvane::config
