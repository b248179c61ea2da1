#include "config/types/url_scheme.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<UrlScheme>& enum_spec(UrlScheme) {
    static const EnumSpec<UrlScheme> spec{{
        {UrlScheme::Http, "http"},
        {UrlScheme::Https, "https"},
    }};
    return spec;
}

}  // namespace corvane::config
