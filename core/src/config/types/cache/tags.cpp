#include "config/types/cache/tags.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<KeyIdPrecision>& enum_spec(KeyIdPrecision) {
    static const EnumSpec<KeyIdPrecision> spec{{
        {KeyIdPrecision::Standard, "standard", {}},
        {KeyIdPrecision::High, "high", {}},
    }};
    return spec;
}

const Record<BitmapEngineConfig>& BitmapEngineConfig::record() {
    using B = BitmapEngineConfig;
    static const Record<B> r = Record<B>("BitmapEngineConfig")
                                   .field("product_prefix", &B::product_prefix)
                                   .field("category_prefix", &B::category_prefix)
                                   .field("brand_prefix", &B::brand_prefix)
                                   .field("allow_custom_tags", &B::allow_custom_tags);
    return r;
}

// An absent `headers` is left out of TOML and written as null in JSON.
const Record<CacheTagConfig>& CacheTagConfig::record() {
    using T = CacheTagConfig;
    static const Record<T> r = Record<T>("CacheTagConfig")
                                   .field("max_tags_per_entry", &T::max_tags_per_entry)
                                   .field("max_tag_length", &T::max_tag_length)
                                   .field("additional_headers", &T::additional_headers)
                                   .field("headers", &T::headers)
                                   .defaulted()
                                   .field("separator", &T::separator)
                                   .field("strip_header", &T::strip_header)
                                   .field("engine", &T::engine)
                                   .field("key_id_precision", &T::key_id_precision)
                                   .field("bitmap", &T::bitmap);
    return r;
}

}  // namespace corvane::config
