#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// The standard reason phrase of an HTTP status code; none for a code without one.
std::optional<std::string_view> standard_reason_phrase(uint16_t status);

}  // namespace corvane
