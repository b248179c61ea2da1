#include "config/types/esi/esi_policies.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<EsiMode>& enum_spec(EsiMode) {
    static const EnumSpec<EsiMode> spec{{
        {EsiMode::Assemble, "assemble"},
        {EsiMode::HolePunch, "hole_punch"},
    }};
    return spec;
}

const EnumSpec<DocumentErrorPolicy>& enum_spec(DocumentErrorPolicy) {
    static const EnumSpec<DocumentErrorPolicy> spec{{
        {DocumentErrorPolicy::FailPage, "fail_page"},
        {DocumentErrorPolicy::StripUnresolved, "strip_unresolved"},
        {DocumentErrorPolicy::ServeTemplate, "serve_template"},
    }};
    return spec;
}

const EnumSpec<EmptyFragmentPolicy>& enum_spec(EmptyFragmentPolicy) {
    static const EnumSpec<EmptyFragmentPolicy> spec{{
        {EmptyFragmentPolicy::StaleThenEmpty, "stale_then_empty"},
        {EmptyFragmentPolicy::StaleThenFailPage, "stale_then_fail_page"},
        {EmptyFragmentPolicy::AllowEmpty, "allow_empty"},
    }};
    return spec;
}

const EnumSpec<AssembledCacheControl>& enum_spec(AssembledCacheControl) {
    static const EnumSpec<AssembledCacheControl> spec{{
        {AssembledCacheControl::Private, "private"},
        {AssembledCacheControl::Passthrough, "passthrough"},
    }};
    return spec;
}

// Both keys are required: a rule never falls back to `on_empty_fragment`.
const Record<EsiFragmentRule>& EsiFragmentRule::record() {
    static const Record<EsiFragmentRule> r =
        Record<EsiFragmentRule>("EsiFragmentRule")
            .field("pattern", &EsiFragmentRule::pattern)
            .required()
            .field("empty_fragment_policy", &EsiFragmentRule::empty_fragment_policy)
            .required();
    return r;
}

}  // namespace corvane::config
