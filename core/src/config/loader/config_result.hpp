#pragma once
// The outcome of a configuration step: a value, or the one error that ended
// the step (`ConfigError` inside the loader, `LoadError` at its entry).
#include "util/core_error.hpp"
#include "util/error.hpp"

namespace corvane::config {

template <class T>
using ConfigResult = Result<T, ConfigError>;

}  // namespace corvane::config
