#include "config/types/esi/esi.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

std::vector<std::string> default_esi_content_types() {
    return {"text/html", "application/xhtml+xml"};
}

// The millisecond keys are plain integers; counts and byte sizes are
// word-sized. A non-empty `fragment_rules` is written as tables after every
// plain key of `[esi]`.
const Record<EsiConfig>& EsiConfig::record() {
    using codecs::usize;
    static const Record<EsiConfig> r =
        Record<EsiConfig>("EsiConfig")
            .field("enabled", &EsiConfig::enabled)
            .field("max_depth", &EsiConfig::max_depth)
            .field("fragment_timeout_ms", &EsiConfig::fragment_timeout_ms)
            .field("max_fragments", &EsiConfig::max_fragments, usize)
            .field("plan_cache_entries", &EsiConfig::plan_cache_entries, usize)
            .field("max_fragment_bytes", &EsiConfig::max_fragment_bytes, codecs::optional(usize))
            .defaulted()
            .field("max_total_document_bytes", &EsiConfig::max_total_document_bytes, usize)
            .field("max_concurrent_fragments", &EsiConfig::max_concurrent_fragments, usize)
            .field("max_total_timeout_ms", &EsiConfig::max_total_timeout_ms)
            .field("trace_enabled", &EsiConfig::trace_enabled)
            .field("propagate_headers", &EsiConfig::propagate_headers)
            .field("propagate_forwarded_headers", &EsiConfig::propagate_forwarded_headers)
            .field("content_types", &EsiConfig::content_types)
            .field("mode", &EsiConfig::mode)
            .field("on_document_error", &EsiConfig::on_document_error)
            .field("on_empty_fragment", &EsiConfig::on_empty_fragment)
            .field("fragment_rules", &EsiConfig::fragment_rules)
            .field("i_understand_esi_open_ssrf", &EsiConfig::i_understand_esi_open_ssrf)
            .field("i_understand_esi_template_leak", &EsiConfig::i_understand_esi_template_leak)
            .field("assembled_response_cache_control", &EsiConfig::assembled_response_cache_control)
            .field("allowed_hosts", &EsiConfig::allowed_hosts)
            .field("legacy_onerror_continue", &EsiConfig::legacy_onerror_continue)
            .field("cache_empty_fragments", &EsiConfig::cache_empty_fragments)
            .field("fragment_fallback", &EsiConfig::fragment_fallback)
            .field("fragment_fallback_grace", &EsiConfig::fragment_fallback_grace)
            .field("deny_private_addresses", &EsiConfig::deny_private_addresses)
            .field("debug_failed_fragments", &EsiConfig::debug_failed_fragments)
            .field("recursive", &EsiConfig::recursive)
            .field("require_surrogate_control", &EsiConfig::require_surrogate_control)
            .field("process_conditional_constructs", &EsiConfig::process_conditional_constructs);
    return r;
}

}  // namespace corvane::config
