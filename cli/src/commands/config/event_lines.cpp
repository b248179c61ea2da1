#include "commands/config/event_lines.hpp"

#include <atomic>

#include "base/color.hpp"
#include "base/console.hpp"
#include "base/text.hpp"

namespace corvane::cli {
namespace {

std::atomic<bool> g_colour{false};

void write_event(const events::Event& event) {
    write_stderr(format_event_line(event, g_colour.load()));
}

}  // namespace

std::string format_event_line(const events::Event& event, bool colour) {
    std::string_view name = events::level_name(event.level);
    std::string level(name.size() < 5 ? 5 - name.size() : 0, ' ');
    level += name;
    std::string line =
        colour ? paint_always(level, event.level == events::Level::Error ? sgr::red : sgr::yellow)
               : level;
    line += ' ';
    line += escape_control_chars(event.message);
    for (const events::Field& field : event.fields) {
        line += ' ';
        line += colour ? paint_always(field.name, sgr::italic) : std::string(field.name);
        line += '=';
        line += escape_control_chars(field.value);
    }
    line += '\n';
    return line;
}

void install_event_lines(bool colour) {
    g_colour.store(colour);
    events::install_sink(write_event, events::Level::Warn);
}

}  // namespace corvane::cli
