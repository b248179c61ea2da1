#include "base/color.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace corvane::cli {

namespace {
std::atomic<int> g_decision{-1};

bool decide() {
    const char* force = std::getenv("CLICOLOR_FORCE");
    if (force && std::strcmp(force, "0") != 0) return true;
    if (std::getenv("NO_COLOR")) return false;
    const char* clicolor = std::getenv("CLICOLOR");
    if (clicolor && std::strcmp(clicolor, "0") == 0) return false;
    return ::isatty(STDOUT_FILENO) == 1;
}
}  // namespace

bool color_enabled() {
    int d = g_decision.load(std::memory_order_relaxed);
    if (d < 0) {
        d = decide() ? 1 : 0;
        g_decision.store(d, std::memory_order_relaxed);
    }
    return d == 1;
}

void reset_color_decision() { g_decision.store(-1, std::memory_order_relaxed); }

std::string styled(std::string_view text, TextStyle style, bool colour) {
    if (!colour || style.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size() + style.code().size() + sgr::reset.size());
    out.append(style.code()).append(text).append(sgr::reset);
    return out;
}

std::string paint_always(std::string_view text, TextStyle style) {
    return styled(text, style, true);
}

std::string paint(std::string_view text, TextStyle style) {
    return styled(text, style, color_enabled());
}

}  // namespace corvane::cli
