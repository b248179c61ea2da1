#include "util/secret_name.hpp"

#include <gtest/gtest.h>

#include "util/url_redaction.hpp"

namespace corvane {
namespace {

TEST(SecretName, WordsAfterCaseAndSeparatorsAreDropped) {
    struct Case {
        const char* name;
        bool secret;
    };
    const Case cases[] = {
        // Spellings of one word: capitals, separators, blanks.
        {"privateKey", true},
        {"private-key", true},
        {"PRIVATE_KEY", true},
        {"accessKey", true},
        {"access-key-id", true},
        {"AWS_SECRET_ACCESS_KEY", true},
        {"pass_word", true},
        {"pass word", true},
        {"pass.word", true},
        {"passphrase", true},
        {"Bearer", true},
        {"x_auth", true},
        {"client_credential", true},
        {"X-Amz-Signature", true},
        {"api.key", true},
        {"db_passwd", true},
        // Ordinary names, and names that hold "key" without a secret word.
        {"max_memroy", false},
        {"key", false},
        {"cache_key", false},
        {"db", false},
        {"page", false},
        {"mode", false},
        {"", false},
        // Percent-encoding means nothing outside a query.
        {"%74oken", false},
    };
    for (const Case& c : cases) EXPECT_EQ(names_secret(c.name), c.secret) << c.name;
}

TEST(SecretName, QueryNamesAreDecodedFirst) {
    EXPECT_TRUE(is_secret_query_name("%74oken"));
    EXPECT_TRUE(is_secret_query_name("api%2Dkey"));
    EXPECT_TRUE(is_secret_query_name("pass%20word"));
    // A "%" without two hex digits stays as it is.
    EXPECT_TRUE(is_secret_query_name("%7token%"));
    EXPECT_FALSE(is_secret_query_name("%zz"));
    EXPECT_FALSE(is_secret_query_name("page%"));
}

}  // namespace
}  // namespace corvane
