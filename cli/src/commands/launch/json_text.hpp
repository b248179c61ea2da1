#pragma once
// A JSON value written out as compact JSON text, the way launch events show
// the figures they carry ("42", "\"text\"", "null").
#include <string>

#include "config/engine/value.hpp"

namespace corvane::cli {

std::string json_text(const config::Value& value);

}  // namespace corvane::cli
