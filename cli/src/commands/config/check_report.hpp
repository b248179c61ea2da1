#pragma once
// The report `config.check` prints after a configuration loaded: the verdict
// line, the advisory findings in their groups, the acknowledged inert
// security controls (on standard error) and the closing line.
#include <string>

#include "config/validate/finding.hpp"

namespace corvane::config {
struct Config;
}

namespace corvane::cli {

struct CheckReport {
    std::string body;          // standard output: the verdict line and the groups
    std::string acknowledged;  // standard error: the acknowledged security controls
    std::string closing;       // standard output, last
};

// `findings`: the advisory findings of the checks that passed on `config`.
CheckReport render_check_report(const std::string& path, const config::Config& config,
                                const config::Findings& findings);

}  // namespace corvane::cli
