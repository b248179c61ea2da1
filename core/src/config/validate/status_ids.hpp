#pragma once
// The numbers of one line of a Linux process status text
// ("/proc/self/status"), such as "Uid:\t1000\t1000\t1000\t1000".
//
//   read_status_ids(text, "Uid:")     // {1000, 1000, 1000, 1000}
//   read_status_ids(text, "Groups:")  // {} for "Groups:\t", nullopt without the line
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corvane::config {

// The unsigned 32-bit decimal numbers after `key` on the first line that
// starts with it; tokens that are not such numbers are skipped. nullopt when
// no line starts with `key`.
std::optional<std::vector<uint32_t>> read_status_ids(std::string_view text, std::string_view key);

}  // namespace corvane::config
