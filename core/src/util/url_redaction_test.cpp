#include "util/url_redaction.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct Case {
    const char* in;
    const char* out;
};

TEST(UrlRedaction, CredentialsOfEveryUrlAreHidden) {
    const Case cases[] = {
        {"redis://localhost:6379", "redis://localhost:6379"},
        {"redis://user:secret@cache:6379/0", "redis://user:[REDACTED]@cache:6379/0"},
        {"redis://:secret@cache:6379", "redis://:[REDACTED]@cache:6379"},
        {"redis://token@cache", "redis://[REDACTED]@cache"},
        {"redis://u:p@ss@cache/1", "redis://u:[REDACTED]@cache/1"},
        {"a=http://x:1@h1 b=http://h2/p c=ftp://y@h3",
         "a=http://x:[REDACTED]@h1 b=http://h2/p c=ftp://[REDACTED]@h3"},
        {"ends with ://", "ends with ://"},
        {"no url here @ all", "no url here @ all"},
        {"", ""},
        {"redis://", "redis://"},
        {"a://u:p@h and b://v:q@i", "a://u:[REDACTED]@h and b://v:[REDACTED]@i"},
        // A password holding a slash, a space or a quote still stays hidden.
        {"redis://u:pa/ss@h:6379/0", "redis://u:[REDACTED]@h:6379/0"},
        {"redis://u:pa ss@h:6379", "redis://u:[REDACTED]@h:6379"},
        {"redis://u:pa\"ss@h", "redis://u:[REDACTED]@h"},
        {"redis://u:pa'ss@h", "redis://u:[REDACTED]@h"},
        // Each URL on its own: the second URL's "@" never widens the first.
        {"a://host/x b://u:p/w@h", "a://host/x b://u:[REDACTED]@h"},
        {"a://u:p/w@h b://host/x", "a://u:[REDACTED]@h b://host/x"},
        // An "@" only in the query is taken as user information: fails closed.
        {"https://h/p?mail=a@b", "https://[REDACTED]@b"},
    };
    for (const auto& c : cases) EXPECT_EQ(redact_url_credentials(c.in), c.out) << c.in;
}

TEST(UrlRedaction, SensitiveQueryParametersAreHidden) {
    const Case cases[] = {
        {"https://h/p", "https://h/p"},
        {"https://h/p?api_key=k&x=1", "https://h/p?api_key=[REDACTED]&x=1"},
        {"https://h/p?PASSWORD=pw", "https://h/p?PASSWORD=[REDACTED]"},
        {"?token=a&&sig=b&", "?token=[REDACTED]&&sig=[REDACTED]&"},
        {"?tokens=a&key", "?tokens=a&key"},
        {"?key=a#frag&x=y", "?key=[REDACTED]&x=y"},
        {"a?b?token=c", "a?b?token=c"},
    };
    for (const auto& c : cases) EXPECT_EQ(redact_query_string(c.in), c.out) << c.in;
    EXPECT_EQ(redact_url_text("redis://u:pw@h/0?password=pw"),
              "redis://u:[REDACTED]@h/0?password=[REDACTED]");
}

}  // namespace
}  // namespace corvane
