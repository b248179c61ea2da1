#include "config/types/http_protocol.hpp"

#include "config/engine/enum_codec.hpp"

namespace corvane::config {

const EnumSpec<HttpProtocol>& enum_spec(HttpProtocol) {
    static const EnumSpec<HttpProtocol> spec{{
        {HttpProtocol::Http1, "http1", {}},
        {HttpProtocol::Http2, "http2", {}},
        {HttpProtocol::Auto, "auto", {}},
    }};
    return spec;
}

}  // namespace corvane::config
