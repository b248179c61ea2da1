#include <string>

#include "commands/bodies.hpp"

namespace corvane::cli {

Error not_built(std::string_view command) {
    return Error("`corvane-cli " + std::string(command) + "` is not available in this build");
}

}  // namespace corvane::cli
