#pragma once
// The optional `[policy]` table: a policy file and its reload switch. The
// proxy does not act on it; it is read, checked for presence and shown.
#include <filesystem>

#include "config/engine/record_fwd.hpp"

namespace corvane::config {

struct PolicyConfig {
    std::filesystem::path path;  // required; nothing reads the file
    bool hot_reload = true;

    static const Record<PolicyConfig>& record();
};

}  // namespace corvane::config
