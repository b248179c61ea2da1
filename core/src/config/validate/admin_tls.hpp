#pragma once
// The `[admin.tls]` files, loaded the way the admin listener would load
// them: the certificate chain, a private key that belongs to it, and a
// usable client CA file when one is named.
#include <filesystem>
#include <optional>
#include <string>

#include "config/validate/check_context.hpp"

namespace corvane::config {

struct AdminTlsConfig;

// Nothing when the files would serve; else the refusal text. Only called
// with both `cert_path` and `key_path` set.
std::optional<std::string> check_admin_tls_files(const AdminTlsConfig& tls,
                                                 const CheckContext& ctx);

}  // namespace corvane::config
