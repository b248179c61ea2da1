#pragma once
// `[esi]`: how the proxy assembles pages from Edge Side Includes fragments.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"
#include "config/types/esi/esi_policies.hpp"

namespace corvane::config {

// "text/html" and "application/xhtml+xml": a fresh list each call.
std::vector<std::string> default_esi_content_types();

struct EsiConfig {
    bool enabled = false;
    uint8_t max_depth = 3;
    uint64_t fragment_timeout_ms = 5000;
    uint64_t max_fragments = 50;
    uint64_t plan_cache_entries = 1024;
    std::optional<uint64_t> max_fragment_bytes;  // bytes; no limit when unset
    uint64_t max_total_document_bytes = 8388608;
    uint64_t max_concurrent_fragments = 10;
    uint64_t max_total_timeout_ms = 30000;
    bool trace_enabled = false;
    std::vector<std::string> propagate_headers;  // part of the fragment cache key
    bool propagate_forwarded_headers = true;
    std::vector<std::string> content_types = default_esi_content_types();
    EsiMode mode = EsiMode::HolePunch;
    DocumentErrorPolicy on_document_error = DocumentErrorPolicy::FailPage;
    EmptyFragmentPolicy on_empty_fragment = EmptyFragmentPolicy::StaleThenEmpty;
    std::vector<EsiFragmentRule> fragment_rules;
    bool i_understand_esi_open_ssrf = false;
    bool i_understand_esi_template_leak = false;
    AssembledCacheControl assembled_response_cache_control = AssembledCacheControl::Private;
    std::vector<std::string> allowed_hosts;  // "*": any public host
    bool legacy_onerror_continue = true;
    bool cache_empty_fragments = false;
    bool fragment_fallback = true;
    Duration fragment_fallback_grace = Duration::from_secs(300);
    bool deny_private_addresses = true;
    bool debug_failed_fragments = false;
    bool recursive = false;
    bool require_surrogate_control = false;
    bool process_conditional_constructs = true;

    static const Record<EsiConfig>& record();
    friend bool operator==(const EsiConfig&, const EsiConfig&) = default;
};

}  // namespace corvane::config
