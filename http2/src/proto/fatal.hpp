#pragma once
// A broken internal invariant of the engine (never reachable from peer input):
// print the text on standard error and stop the program at once.
#include <string_view>

namespace corvane::h2 {

[[noreturn]] void fatal(std::string_view text);

// fatal() unless cond holds; text is the assertion's own wording.
inline void check(bool cond, std::string_view text) {
    if (!cond) fatal(text);
}

}  // namespace corvane::h2
