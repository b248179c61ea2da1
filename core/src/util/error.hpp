#pragma once
// Errors are values. An `Error` carries a chain of messages ordered from the
// outermost context (added last) to the innermost cause. `Result<T>` is either
// a value or an `Error`.
#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace corvane {

class Error {
  public:
    explicit Error(std::string message) { chain_.push_back(std::move(message)); }

    // An error whose message the failing body has already written to standard
    // error itself: the entry prints nothing more (`report` is empty) and ends
    // the process with status 1.
    static Error already_reported(std::string message) {
        Error e(std::move(message));
        e.reported_ = true;
        return e;
    }
    bool was_reported() const { return reported_; }

    // Wraps this error in an outer context message.
    [[nodiscard]] Error context(std::string outer) && {
        chain_.insert(chain_.begin(), std::move(outer));
        return std::move(*this);
    }
    [[nodiscard]] Error context(std::string outer) const& {
        Error copy = *this;
        return std::move(copy).context(std::move(outer));
    }
    // Adds an innermost cause below the current chain.
    [[nodiscard]] Error caused_by(std::string inner) && {
        chain_.push_back(std::move(inner));
        return std::move(*this);
    }

    const std::string& message() const { return chain_.front(); }
    const std::vector<std::string>& chain() const { return chain_; }

    // The chain joined with ": ", outermost first.
    std::string joined(std::string_view sep = ": ") const;

    // The final error report of the process entry ("Error: ...", then the
    // "Caused by:" section), ending with a line break; empty for an error
    // that was already reported.
    std::string report() const;

  private:
    std::vector<std::string> chain_;
    bool reported_ = false;
};

// Marks an error on its way into a Result of any type.
struct Failure {
    Error error;
};
inline Failure fail(Error e) { return Failure{std::move(e)}; }
inline Failure fail(std::string message) { return Failure{Error(std::move(message))}; }

// A value or an error. `E` is `Error` for the program's error values; the
// configuration code uses its own error records (`ConfigError`, `ReadError`).
template <class T, class E = Error>
class [[nodiscard]] Result {
  public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(E e) : v_(std::in_place_index<1>, std::move(e)) {}
    template <class X = E, std::enable_if_t<std::is_same_v<X, Error>, int> = 0>
    Result(Failure f) : v_(std::in_place_index<1>, std::move(f.error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return std::get<0>(v_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(v_);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(v_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    E& error() & {
        assert(!ok());
        return std::get<1>(v_);
    }
    const E& error() const& {
        assert(!ok());
        return std::get<1>(v_);
    }
    E&& error() && {
        assert(!ok());
        return std::get<1>(std::move(v_));
    }

  private:
    std::variant<T, E> v_;
};

// A success holds nothing (and allocates nothing).
template <>
class [[nodiscard]] Result<void, Error> {
  public:
    Result() = default;
    Result(Failure f) : err_(std::move(f.error)) {}
    Result(Error e) : err_(std::move(e)) {}

    bool ok() const { return !err_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const& {
        assert(err_);
        return *err_;
    }
    Error&& error() && {
        assert(err_);
        return std::move(*err_);
    }

  private:
    std::optional<Error> err_;
};

}  // namespace corvane
