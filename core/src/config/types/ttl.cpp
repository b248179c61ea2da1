#include "config/types/ttl.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<TtlMode>& enum_spec(TtlMode) {
    static const EnumSpec<TtlMode> spec{{
        {TtlMode::Origin, "origin", {}},
        {TtlMode::Override, "override", {}},
    }};
    return spec;
}

const EnumSpec<ContentTypePrecedence>& enum_spec(ContentTypePrecedence) {
    static const EnumSpec<ContentTypePrecedence> spec{{
        {ContentTypePrecedence::Fallback, "fallback", {}},
        {ContentTypePrecedence::Cap, "cap", {}},
        {ContentTypePrecedence::Override, "override", {}},
    }};
    return spec;
}

// `by_content_type` is first read as a map of strings, then each string is
// parsed: a bad one is refused with the duration parser's own message.
const Record<TtlConfig>& TtlConfig::record() {
    static const Record<TtlConfig> r =
        Record<TtlConfig>("TtlConfig")
            .field("mode", &TtlConfig::mode)
            .field("default", &TtlConfig::default_ttl)
            .field("max", &TtlConfig::max_ttl)
            .field("max_jitter", &TtlConfig::max_jitter)
            .field("by_content_type", &TtlConfig::by_content_type,
                   codecs::map_checked<std::string>(StringCodec{}, codecs::duration_text))
            .field("content_type_precedence", &TtlConfig::content_type_precedence);
    return r;
}

}  // namespace corvane::config
