#pragma once
// The error value of every configuration reader: a message, the key path that
// leads to the offending value (outermost key first, pushed while unwinding)
// and the position of the value in its text when known.
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "config/engine/value.hpp"
#include "util/error.hpp"

namespace corvane::config {

struct ReadError {
    std::string message;
    std::vector<std::string> path;
    Position pos;

    ReadError() = default;
    explicit ReadError(std::string msg, Position at = {}) : message(std::move(msg)), pos(at) {}

    // The message, followed by " at line L column C" when the position is known.
    std::string text() const;
    // The key path joined with dots ("cache.eviction.policy").
    std::string dotted_path() const;
    // Puts `key` in front of the key path.
    ReadError& under(std::string key) {
        path.insert(path.begin(), std::move(key));
        return *this;
    }
    // The error as a plain error value (its `text()`).
    Error to_error() const { return Error(text()); }
};

template <class T>
class [[nodiscard]] ReadResult {
public:
    ReadResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    ReadResult(ReadError e) : v_(std::in_place_index<1>, std::move(e)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const ReadError& error() const& { return std::get<1>(v_); }
    ReadError&& error() && { return std::get<1>(std::move(v_)); }

private:
    std::variant<T, ReadError> v_;
};

}  // namespace corvane::config
