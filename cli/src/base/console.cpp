#include "base/console.hpp"

#include <cstdio>

namespace corvane::cli {

void write_stdout(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void write_stderr(std::string_view text) {
    std::fflush(stdout);  // keep the two streams in order on a shared terminal
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void flush_stdout() { std::fflush(stdout); }

}  // namespace corvane::cli
