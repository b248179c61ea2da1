#include "commands/bundle/sections.hpp"

namespace corvane::cli::bundle {

void SectionLog::push_ok(std::string name, std::string detail) {
    sections_.push_back({std::move(detail), std::move(name), "ok"});
}

void SectionLog::push_degraded(std::string name, std::string reason) {
    warnings_.push_back(name + ": " + reason);
    sections_.push_back({std::move(reason), std::move(name), "degraded"});
}

}  // namespace corvane::cli::bundle
