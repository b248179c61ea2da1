#pragma once
// Hides the user information of every URL-like run in a text
// ("redis://user:pw@host" -> "redis://user:[REDACTED]@host").
//
// Each "://" starts a run; its authority ends at the first single quote,
// slash, space or double quote. When the authority holds an "@", the text
// before its last "@" is the user information: the part before its first
// colon is kept and ":[REDACTED]" follows, or, without a colon, the whole of
// it becomes "[REDACTED]". When the authority holds no "@" but one follows
// before the next "://" (a password holding a slash, quote or space), the
// user information runs to that last "@" and is hidden the same way, so such
// passwords are hidden too; a URL with an "@" only in its path or query is
// then over-hidden, which fails closed. Texts without "://" come back as
// they are.
#include <string>
#include <string_view>

namespace corvane::config {

std::string redact_url_credentials(std::string_view text);

}  // namespace corvane::config
