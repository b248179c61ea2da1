#pragma once
// Hiding secrets in a line of the proxy's log before it goes into the support
// bundle: URL credentials and sensitive query values (as the configuration's
// redaction hides them), the values of the `Authorization`,
// `Proxy-Authorization`, `Cookie` and `Set-Cookie` headers, and the values of
// fields named like secrets (`token=`, `"password": "…"`, `db_password: …`).
//
//   redact_log_line(R"(ERROR auth failed Authorization: Bearer abc)")
//       -> "ERROR auth failed Authorization: [REDACTED]"
//   redact_log_line(R"({"level":"ERROR","token":"t","url":"/p?password=x"})")
//       -> {"level":"ERROR","token":"[REDACTED]","url":"/p?password=[REDACTED]"}
#include <string>
#include <string_view>

namespace corvane::cli::bundle {

// A header value runs to the end of the quoted text it sits in (or of the
// line), a field value to the next blank, quote or separator (`&`, `,`, `;`,
// closing bracket); a quoted value is replaced inside its quotes.
std::string redact_log_line(std::string_view line);

}  // namespace corvane::cli::bundle
