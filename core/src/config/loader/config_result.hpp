#pragma once
// The outcome of a configuration step: a value, or the one `ConfigError` that
// ended the step.
#include <cassert>
#include <utility>
#include <variant>

#include "util/core_error.hpp"

namespace corvane::config {

template <class T>
class [[nodiscard]] ConfigResult {
public:
    ConfigResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    ConfigResult(ConfigError error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { assert(ok()); return std::get<0>(v_); }
    const T& value() const& { assert(ok()); return std::get<0>(v_); }
    T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const ConfigError& error() const& { assert(!ok()); return std::get<1>(v_); }
    ConfigError&& error() && { assert(!ok()); return std::get<1>(std::move(v_)); }

private:
    std::variant<T, ConfigError> v_;
};

}  // namespace corvane::config
