#pragma once
// A GNU-format tar archive built in memory, for the support bundle: every
// member a regular file with mode 0644, blank owner fields and the given
// modification time; names over 100 bytes go through the GNU long-name
// extension.
//
//   TarWriter tar;
//   tar.add("version.txt", "corvane-cli 1.9.0\n", mtime);
//   std::string bytes = std::move(tar).finish();   // ends with two zero blocks
#include <cstdint>
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::cli::bundle {

class TarWriter {
  public:
    // Fails for a member too large for the header's size field (8 GiB).
    Result<void> add(std::string_view name, std::string_view data, uint64_t mtime);
    std::string finish() &&;

  private:
    std::string out_;
};

}  // namespace corvane::cli::bundle
