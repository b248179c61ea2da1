#pragma once
#include <optional>
#include <string>

namespace corvane::cli {

// The admin URL that the configuration file at `path` gives ("https://" when
// `[admin.tls]` names both a certificate and a key, else "http://", then the
// `[admin].address`), or none when the file does not load. Loads without
// validation and prints nothing; the reading is kept (base/kept_load.hpp).
std::optional<std::string> admin_url_from_config(const std::string& path);

}  // namespace corvane::cli
