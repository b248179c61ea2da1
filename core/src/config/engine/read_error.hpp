#pragma once
// The error value of every configuration reader: a message, the key path that
// leads to the offending value (outermost key first, pushed while unwinding)
// and the position of the value in its text when known.
//
// An error about a secret value (`secret`) never holds that value: its
// message shows "[REDACTED]" in its place, and whoever quotes the source
// line must hide the value there too (from `secret_from`, or `pos` when that
// is unknown, to `end`, or to the end of the line when `end` is not on it).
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
    Position end;          // last byte of the offending value, when known
    bool secret = false;   // the offending value is a secret
    Position secret_from;  // first byte of the hidden value when it is not at `pos`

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
using ReadResult = Result<T, ReadError>;

}  // namespace corvane::config
