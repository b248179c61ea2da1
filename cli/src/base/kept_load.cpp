#include "base/kept_load.hpp"

#include <optional>
#include <vector>

#include "util/events.hpp"

namespace corvane::cli {
namespace {

// A warning raised while the file was read, held until the command that
// shows warnings has installed its sink.
struct HeldEvent {
    events::Level level;
    std::string target;
    std::string message;
    std::vector<std::pair<std::string, std::string>> fields;
};

struct KeptLoad {
    std::string path;
    config::UncheckedLoadResult read;
    std::vector<HeldEvent> events;

    // Raises the held events again, then ends the load as `load_config`
    // would have: the reading's error, or the checks when `validate` is set
    // (their advisory findings into `findings` when given).
    config::LoadResult finish(bool validate, config::Findings* findings = nullptr) &&;
};

std::optional<KeptLoad> g_kept;
std::vector<HeldEvent>* g_holding = nullptr;

void hold_event(const events::Event& event) {
    if (!g_holding) return;
    HeldEvent held{event.level, std::string(event.target), std::string(event.message), {}};
    for (const events::Field& field : event.fields)
        held.fields.emplace_back(field.name, field.value);
    g_holding->push_back(std::move(held));
}

// Holds the warnings raised while it lives; nothing else has a sink at
// start-up, so none is replaced.
class HoldWarnings {
  public:
    explicit HoldWarnings(std::vector<HeldEvent>& into) {
        g_holding = &into;
        events::install_sink(hold_event, events::Level::Warn);
    }
    ~HoldWarnings() {
        events::install_sink(nullptr, events::Level::Warn);
        g_holding = nullptr;
    }
    HoldWarnings(const HoldWarnings&) = delete;
    HoldWarnings& operator=(const HoldWarnings&) = delete;
};

void raise(const HeldEvent& held) {
    if (!events::enabled(held.level)) return;
    std::vector<events::Field> fields;
    fields.reserve(held.fields.size());
    for (const auto& [name, value] : held.fields) fields.push_back(events::Field{name, value});
    events::detail::dispatch(events::Event{held.level, held.target, held.message, fields});
}

config::LoadResult KeptLoad::finish(bool validate, config::Findings* findings) && {
    for (const HeldEvent& held : events) raise(held);
    if (!read) return std::move(read).error();
    return config::finish_load(std::move(read).value(), validate, findings);
}

std::optional<KeptLoad> take_kept_load(const std::string& path) {
    if (!g_kept || g_kept->path != path) return std::nullopt;
    std::optional<KeptLoad> out = std::move(g_kept);
    g_kept.reset();
    return out;
}

}  // namespace

const config::Config* read_and_keep(const std::string& path) {
    g_kept.reset();
    std::vector<HeldEvent> held;
    std::optional<config::UncheckedLoadResult> read;
    {
        HoldWarnings holding(held);
        read.emplace(config::read_config_unchecked(path));
    }
    g_kept.emplace(KeptLoad{path, std::move(*read), std::move(held)});
    return g_kept->read ? &g_kept->read.value().config : nullptr;
}

void release_kept_load() { g_kept.reset(); }

config::LoadResult load_once(const std::string& path, bool validate, config::Findings* findings) {
    if (std::optional<KeptLoad> kept = take_kept_load(path))
        return std::move(*kept).finish(validate, findings);
    return config::load_config(path, validate, findings);
}

}  // namespace corvane::cli
