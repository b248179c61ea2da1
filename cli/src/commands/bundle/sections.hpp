#pragma once
// What the support bundle records while it collects: each section with its
// state (for the manifest) and the warnings printed at the end. A degraded
// section adds the warning "{name}: {reason}"; a warning may also stand alone
// (a configuration fragment left out).
#include <string>
#include <vector>

namespace corvane::cli::bundle {

struct BundleSection {
    std::string detail;  // what was collected, or why not
    std::string name;
    std::string status;  // "ok" or "degraded"
};

class SectionLog {
  public:
    void push_ok(std::string name, std::string detail);
    void push_degraded(std::string name, std::string reason);
    void warn(std::string text) { warnings_.push_back(std::move(text)); }

    const std::vector<BundleSection>& sections() const { return sections_; }
    const std::vector<std::string>& warnings() const { return warnings_; }

  private:
    std::vector<BundleSection> sections_;
    std::vector<std::string> warnings_;
};

}  // namespace corvane::cli::bundle
