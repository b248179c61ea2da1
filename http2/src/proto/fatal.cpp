#include "proto/fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace corvane::h2 {

void fatal(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace corvane::h2
