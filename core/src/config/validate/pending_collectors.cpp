// Collectors whose tables are not checked by this build yet: each returns no
// finding until its body is written in a file of its own.
#include "config/validate/collectors.hpp"

namespace corvane::config {

void collect_insecure_backend_tls_warnings(const Config&) {}

}  // namespace corvane::config
