#pragma once
// The policy enumerations of `[esi]` and its `[[esi.fragment_rules]]`.
#include <cstdint>
#include <string>

#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

// "assemble" or "hole_punch".
enum class EsiMode : uint8_t { Assemble, HolePunch };
const EnumSpec<EsiMode>& enum_spec(EsiMode);

// What a page whose assembly failed becomes: a 502 ("fail_page"), a
// degraded render without ESI markup ("strip_unresolved"), or the page with
// its raw markup and status 200 ("serve_template").
enum class DocumentErrorPolicy : uint8_t { FailPage, StripUnresolved, ServeTemplate };
const EnumSpec<DocumentErrorPolicy>& enum_spec(DocumentErrorPolicy);

// "stale_then_empty", "stale_then_fail_page" or "allow_empty".
enum class EmptyFragmentPolicy : uint8_t { StaleThenEmpty, StaleThenFailPage, AllowEmpty };
const EnumSpec<EmptyFragmentPolicy>& enum_spec(EmptyFragmentPolicy);

// "private" or "passthrough".
enum class AssembledCacheControl : uint8_t { Private, Passthrough };
const EnumSpec<AssembledCacheControl>& enum_spec(AssembledCacheControl);

// The empty-fragment policy of the fragments whose URL `pattern` (a
// regular expression, compiled by the configuration checks) matches.
struct EsiFragmentRule {
    std::string pattern;
    EmptyFragmentPolicy empty_fragment_policy = EmptyFragmentPolicy::StaleThenEmpty;

    static const Record<EsiFragmentRule>& record();
    friend bool operator==(const EsiFragmentRule&, const EsiFragmentRule&) = default;
};

}  // namespace corvane::config
