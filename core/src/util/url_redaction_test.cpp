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
        // Spellings without "//" that a URL parser still reads as user
        // information: special schemes take any slashes and backslashes,
        // none included; tabs and line breaks are dropped, even in the scheme.
        {"http:/u:PW@host", "http:/u:[REDACTED]@host"},
        {"http:u:PW@host", "http:u:[REDACTED]@host"},
        {"http:\\u:PW@host", "http:\\u:[REDACTED]@host"},
        {"http:\t//u:PW@host", "http:\t//u:[REDACTED]@host"},
        {"HT\tTPS:\n/\\u:PW@host/x", "HT\tTPS:\n/\\u:[REDACTED]@host/x"},
        {"url=wss:PW@h", "url=wss:[REDACTED]@h"},
        {"ws://u:P\tW@h", "ws://u:[REDACTED]@h"},
        // Other schemes need a slash or a backslash; without one there is no
        // authority ("mailto:", a time, a key and value).
        {"redis:/u:PW@h redis:\\v:PW@i", "redis:/u:[REDACTED]@h redis:\\v:[REDACTED]@i"},
        {"mailto:ops@example.com at 12:30 key:v@x", "mailto:ops@example.com at 12:30 key:v@x"},
        // A password that looks like a scheme and a slash stays hidden.
        {"http://u:/p@h", "http://u:[REDACTED]@h"},
        {"http://http:pa/ss@h", "http://http:[REDACTED]@h"},
    };
    for (const auto& c : cases) EXPECT_EQ(redact_url_credentials(c.in), c.out) << c.in;
}

TEST(UrlRedaction, SensitiveQueryParametersAreHidden) {
    const Case cases[] = {
        {"https://h/p", "https://h/p"},
        {"https://h/p?api_key=k&x=1", "https://h/p?api_key=[REDACTED]&x=1"},
        {"https://h/p?PASSWORD=pw", "https://h/p?PASSWORD=[REDACTED]"},
        {"?token=a&&sig=b&", "?token=[REDACTED]&&sig=[REDACTED]&"},
        {"?tokens=a&key&keys=b", "?tokens=[REDACTED]&key&keys=b"},
        {"a?b?sig=c", "a?b?sig=c"},
        // Names that hold a secret word, ASCII case ignored; ordinary ones stay.
        {"https://h/p?auth_token=1&CLIENT_SECRET=2&refresh_token=3&db=4&page=5",
         "https://h/p?auth_token=[REDACTED]&CLIENT_SECRET=[REDACTED]&refresh_token=[REDACTED]&db=4&"
         "page=5"},
        {"https://b.s3/o?X-Amz-Credential=c&X-Amz-Signature=s&X-Amz-Expires=60",
         "https://b.s3/o?X-Amz-Credential=[REDACTED]&X-Amz-Signature=[REDACTED]&X-Amz-Expires=60"},
        // Every "name=value" piece of a fragment loses its value.
        {"https://app/cb#access_token=t&state=s&section",
         "https://app/cb#access_token=[REDACTED]&"
         "state=[REDACTED]&section"},
        {"https://h/?page=2#id_token=t&x", "https://h/?page=2#id_token=[REDACTED]&x"},
        // A fragment right after a sensitive value goes with that value.
        {"?key=a#frag&x=y", "?key=[REDACTED]&x=[REDACTED]"},
        {"colour #fff and #1", "colour #fff and #1"},
        // Names judged once percent-decoded and without separators; ";"
        // separates parameters as "&" does, and both are written back.
        {"https://h/?api-key=k1&%74oken=k2&Access_Key=k3&q=v",
         "https://h/?api-key=[REDACTED]&%74oken=[REDACTED]&Access_Key=[REDACTED]&q=v"},
        {"redis://h/0?db=1;token=k4", "redis://h/0?db=1;token=[REDACTED]"},
        {"http://h/?a=1;%73ig=k5&b=2;;", "http://h/?a=1;%73ig=[REDACTED]&b=2;;"},
    };
    for (const auto& c : cases) EXPECT_EQ(redact_query_string(c.in), c.out) << c.in;
    EXPECT_EQ(redact_url_text("redis://u:pw@h/0?password=pw"),
              "redis://u:[REDACTED]@h/0?password=[REDACTED]");
}

}  // namespace
}  // namespace corvane
