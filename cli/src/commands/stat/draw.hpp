#pragma once
// One frame of the statistics dashboard, drawn from a snapshot. Pure: reads
// the snapshot, writes cells, changes nothing else.
#include <cstdint>
#include <string>

#include "commands/stat/snapshot.hpp"
#include "commands/stat/term/buffer.hpp"

namespace corvane::cli::stat {

// Decimal digits with a comma before every group of three from the right.
std::string format_with_separators(uint64_t value);

void draw_dashboard(term::Buffer& frame, const StatsSnapshot& snapshot);
void draw_cache_panel(term::Buffer& frame, term::Rect area, const StatsSnapshot& snapshot);
void draw_latency_panel(term::Buffer& frame, term::Rect area, const StatsSnapshot& snapshot);
void draw_backends_table(term::Buffer& frame, term::Rect area, const StatsSnapshot& snapshot);

}  // namespace corvane::cli::stat
