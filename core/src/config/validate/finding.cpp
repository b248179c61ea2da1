#include "config/validate/finding.hpp"

#include "config/validate/step.hpp"

namespace corvane::config {

void log_finding(const Finding& finding) {
    if (!events::enabled(events::Level::Warn)) return;
    const std::string message = finding.message();
    std::vector<events::Field> fields;
    fields.reserve(finding.fields.size());
    for (const auto& [name, value] : finding.fields) fields.push_back(events::Field{name, value});
    events::detail::dispatch(
        events::Event{events::Level::Warn, kValidationTarget, message, fields});
}

}  // namespace corvane::config
