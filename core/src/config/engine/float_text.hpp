#pragma once
// Floating-point values inside check messages.
#include <string>

namespace corvane::config {

// The shortest decimal text that reads back to the same value ("0.7", "1",
// "0.50001"), and "NaN", "inf", "-inf" for the values that are not finite.
std::string shortest_float_text(double value);

}  // namespace corvane::config
