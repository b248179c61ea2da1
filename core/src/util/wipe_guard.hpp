#pragma once
// Wipes a buffer that held secret text when the scope ends, so no return path
// (early error returns included) leaves the secret behind:
//
//   std::string text = read_file(path);
//   WipeOnExit wipe_text(text);
//   if (bad(text)) return error;   // wiped here
//   return parse(text);            // and here, after the result is built
//
// `T` is anything with a `wipe(T&)` overload found by name lookup: a
// std::string (secret_string.hpp) or a configuration value tree.
#include "util/secret_string.hpp"

namespace corvane {

template <class T>
class [[nodiscard]] WipeOnExit {
  public:
    explicit WipeOnExit(T& target) : target_(target) {}
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;
    ~WipeOnExit() {
        using corvane::wipe;
        wipe(target_);
    }

  private:
    T& target_;
};

}  // namespace corvane
