#pragma once
// Hiding credentials in texts that may hold URLs: the written form of URL
// settings (`[persistence.redis].url`, `[telemetry].otlp_endpoint`), and the
// string rule of configuration redaction.
//
//   redact_url_credentials("redis://app:pw@cache:6379/0")  -> "redis://app:[REDACTED]@cache:6379/0"
//   redact_query_string("https://h/p?api_key=k&x=1")         ->
//   "https://h/p?api_key=[REDACTED]&x=1" redact_url_text(t) ==
//   redact_query_string(redact_url_credentials(t))
#include <string>
#include <string_view>

namespace corvane {

// Hides the user information of every URL in `text`. A URL's authority
// starts after a colon followed by "//" (whatever precedes it), after the
// colon of a special scheme ("http", "https", "ws", "wss", "ftp") followed by
// any number of slashes and backslashes, none included ("http:u:p@h",
// "http:\\u:p@h"), or after another scheme's colon followed by at least
// one; tabs and line breaks are skipped there as URL parsers drop them. The
// authority runs to the first "/", quote or space; the user information is
// the authority up to its last "@": the user name before its first ":" is
// kept and the rest becomes ":[REDACTED]" (no ":" at all: "[REDACTED]").
// A password that holds "/", a quote or a space ends that run early; such a
// URL's user information then runs to the last "@" before the next URL, so
// each URL of a text is judged on its own. A text without such a URL or
// without "@" comes back unchanged.
std::string redact_url_credentials(std::string_view text);

// Replaces the value of every sensitive query parameter after the first "?"
// with "[REDACTED]": one of the listed names ("token", "password", "api_key",
// "sig", ...; ASCII case ignored) or a name that `names_secret` judges a
// secret ("auth_token", "X-Amz-Signature", "api-key"), both after
// percent-decoding the name ("%74oken"). Parameters are separated by "&" or
// ";". A fragment (from the first "#" on) has the value of every
// "name=value" piece replaced, whatever the name; a fragment that directly
// follows a sensitive value goes with it. The text is kept byte for byte
// otherwise, empty pieces and separators included.
std::string redact_query_string(std::string_view text);

// Whether `name` is one of the listed sensitive query parameter names
// ("key", "token", "sig", ...; ASCII case ignored), as written.
bool is_sensitive_query_name(std::string_view name);

// Whether `name`, a query parameter name as written in a URL, is one whose
// value `redact_query_string` hides: once percent-decoded, a listed name or
// one that `names_secret` judges a secret.
bool is_secret_query_name(std::string_view name);

// The written form of a text that may carry credentials: both rules above.
std::string redact_url_text(std::string_view text);

// A URL that the operator or one of their files gave, as messages echo it:
// `redact_url_text`, then control characters escaped (util/terminal_escape.hpp).
std::string shown_url(std::string_view url);

}  // namespace corvane
