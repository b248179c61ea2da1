#include "config/redaction/url_credentials.hpp"

#include <gtest/gtest.h>

using corvane::config::redact_url_credentials;

namespace {

TEST(UrlCredentials, HidesUserInformationOfEachUrl) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"redis://user:pw@cache:6379/0", "redis://user:[REDACTED]@cache:6379/0"},
        {"redis://:pw@cache", "redis://:[REDACTED]@cache"},
        {"https://token@host/x", "https://[REDACTED]@host/x"},
        {"https://host:8443/path", "https://host:8443/path"},
        {"no url here @ all", "no url here @ all"},
        {"", ""},
        // The last "@" of the authority ends the user information.
        {"http://a:b@c@host", "http://a:[REDACTED]@host"},
        // Passwords holding a slash, a space or a quote are hidden too.
        {"redis://u:pa/ss@h:6379/0", "redis://u:[REDACTED]@h:6379/0"},
        {"redis://u:pa ss@h:6379", "redis://u:[REDACTED]@h:6379"},
        {"redis://u:pa\"ss@h", "redis://u:[REDACTED]@h"},
        // Several URLs, each on its own.
        {"a=http://x:1@h1 b=http://h2/p c=ftp://y@h3", "a=http://x:[REDACTED]@h1 b=http://h2/p c=ftp://[REDACTED]@h3"},
        {"http://h/ then http://u:p@h", "http://h/ then http://u:[REDACTED]@h"},
        // An "@" only in a query is over-hidden: failing closed.
        {"http://h/?mail=a@b", "http://[REDACTED]@b"},
        {"ends with ://", "ends with ://"},
    };
    for (const Case& c : cases) EXPECT_EQ(redact_url_credentials(c.in), c.out) << c.in;
}

}  // namespace
