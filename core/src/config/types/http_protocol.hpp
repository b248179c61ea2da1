#pragma once
// The HTTP protocol a listener speaks or a backend is spoken to with.
#include <cstdint>

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class HttpProtocol : uint8_t { Http1, Http2, Auto };
const EnumSpec<HttpProtocol>& enum_spec(HttpProtocol);

}  // namespace corvane::config
