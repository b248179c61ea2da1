#pragma once
// Step 35 of the validator: `[server.limits]` values the proxy would accept
// and then refuse every connection with, or abort on.
#include "config/validate/step.hpp"

namespace corvane::config {

// Zero connection limits (the per-IP one only with a TCP listener), a zero
// handshake budget, and a header-size limit below the HTTP/1 parser's
// 8192-byte floor.
StepResult check_server_limits(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
