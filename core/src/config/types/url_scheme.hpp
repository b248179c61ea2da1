#pragma once
// The scheme a warm-up takes for a URL that names none: the optional
// `default_scheme` of `[launch]` and of `[cache.warmer]`. Names match exactly,
// case included, with no aliases.
#include <cstdint>

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class UrlScheme : uint8_t { Http, Https };
const EnumSpec<UrlScheme>& enum_spec(UrlScheme);

}  // namespace corvane::config
