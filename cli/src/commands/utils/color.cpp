/*
 * Caches the colour decision in an atomic: -1 means undecided, 0 off and 1 on. The first
 * color_enabled() call after start or after reset_color_decision() reads the environment and
 * checks whether stdout is a terminal. paint and paint_always wrap text in a code and a reset.
 */
#include "commands/utils/color.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace corvane::cli {

namespace {
std::atomic<int> g_decision{-1};

bool decide() {
    const char* force = std::getenv("CLICOLOR_FORCE");
    // Any value other than "0", even an empty one, forces colour on. NO_COLOR turns it off
    // whenever it is set at all.
    if (force && std::strcmp(force, "0") != 0) return true;
    if (std::getenv("NO_COLOR")) return false;
    const char* clicolor = std::getenv("CLICOLOR");
    if (clicolor && std::strcmp(clicolor, "0") == 0) return false;
    return ::isatty(STDOUT_FILENO) == 1;
}
}  // namespace

bool color_enabled() {
    int d = g_decision.load(std::memory_order_relaxed);
    // Two threads calling this first may both decide, but they come to the same value and store
    // it.
    if (d < 0) {
        d = decide() ? 1 : 0;
        g_decision.store(d, std::memory_order_relaxed);
    }
    return d == 1;
}

void reset_color_decision() { g_decision.store(-1, std::memory_order_relaxed); }

std::string paint_always(std::string_view text, std::string_view code) {
    std::string out;
    // The extra 4 bytes are the length of the reset sequence.
    out.reserve(text.size() + code.size() + 4);
    out.append(code).append(text).append(sgr::reset);
    return out;
}

std::string paint(std::string_view text, std::string_view code) {
    return color_enabled() ? paint_always(text, code) : std::string(text);
}

}  // namespace corvane::cli
