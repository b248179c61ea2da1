/*
 * Forwards the HTTP/2 engine's diagnostic events into the program's event facility, translating
 * each level and copying each field as a name and value pair. forward_engine_events installs the
 * forwarding sink with the first engine level, tried in the order Trace, Debug, Warn, whose
 * program level is enabled; if none is enabled, it clears the sink with nullptr.
 */
#include "net/h2_events.hpp"

#include <vector>

#include "trace/events.hpp"
#include "util/events.hpp"

namespace corvane::net {
namespace {

events::Level program_level(h2::events::Level level) {
    switch (level) {
        case h2::events::Level::Trace:
            return events::Level::Trace;
        case h2::events::Level::Debug:
            return events::Level::Debug;
        case h2::events::Level::Warn:
            return events::Level::Warn;
    }
    // Reached only for a level value outside the three enumerators; such a value is treated as
    // Warn.
    return events::Level::Warn;
}

void forward(const h2::events::Event& e) {
    std::vector<events::Field> fields;
    fields.reserve(e.fields.size());
    // Fields are copied into the program's own Field type by name and value, keeping their order.
    for (const auto& f : e.fields) fields.push_back({f.name, f.value});
    events::detail::dispatch(events::Event{program_level(e.level), e.target, e.message, fields});
}

}  // namespace

void forward_engine_events() {
    for (auto level :
         {h2::events::Level::Trace, h2::events::Level::Debug, h2::events::Level::Warn}) {
        // Trying Trace first picks the most verbose enabled level: with only Debug enabled, Trace
        // fails, Debug passes, and the sink goes in at Debug.
        if (events::enabled(program_level(level))) {
            h2::events::install_sink(&forward, level);
            return;
        }
    }
    h2::events::install_sink(nullptr, h2::events::Level::Warn);
}

}  // namespace corvane::net
