#include "util/error.hpp"

#include <gtest/gtest.h>

#include "util/core_error.hpp"
#include "util/utf8.hpp"

using namespace corvane;

TEST(ErrorReport, Layouts) {
    EXPECT_EQ(Error("boom").report(), "Error: boom\n");
    EXPECT_EQ(Error("two\nlines").report(), "Error: two\nlines\n");
    EXPECT_EQ(Error("No such file").context("Failed to create output file: /x/y").report(),
              "Error: Failed to create output file: /x/y\n\nCaused by:\n    No such file\n");
    Error two = Error("inner").context("middle").context("outer");
    EXPECT_EQ(two.report(), "Error: outer\n\nCaused by:\n    0: middle\n    1: inner\n");
    EXPECT_EQ(Error("a\nb").context("outer").report(),
              "Error: outer\n\nCaused by:\n    a\n    b\n");
    EXPECT_EQ(Error("c\nd").context("m").context("o").report(),
              "Error: o\n\nCaused by:\n    0: m\n    1: c\n       d\n");
    EXPECT_EQ(two.joined(), "outer: middle: inner");
    // A body that printed its own message leaves nothing for the entry to print.
    Error own = Error::already_reported("cannot read the request body from /x: gone");
    EXPECT_TRUE(own.was_reported());
    EXPECT_EQ(own.report(), "");
    EXPECT_EQ(own.message(), "cannot read the request body from /x: gone");
}

TEST(ErrorReport, ResultCarriesValueOrError) {
    Result<int> ok = 5;
    Result<int> bad = fail("nope");
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, 5);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message(), "nope");
    Result<void> v;
    EXPECT_TRUE(v);
}

TEST(CoreErrorTexts, Table) {
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {CoreError::make(CoreErrorKind::Other, {"plain"}).text, "plain"},
        {LoadError{config_validation("M")}.display(),
         "Configuration error: Configuration validation failed: M"},
        {config_env_var_not_found({"A", "B", "A"}).text, "Environment variable not found: A, B, A"},
        {ConfigError::make(ConfigErrorKind::HotReloadRejected, {"x"}).text,
         "Hot reload rejected: x not reloadable; restart Corvane or revert the change. See "
         "docs/CONFIG_RELOAD_MATRIX.md for the full per-field matrix."},
        {ServerError::make(ServerErrorKind::BackendNotInSite, {"b1", "s1"}).text,
         "Backend 'b1' not found in site 's1'"},
        {CoreError::make(
             CoreErrorKind::Server,
             {ServerError::make(ServerErrorKind::Request,
                                {RequestError::make(RequestErrorKind::InvalidMethod).text})
                  .text})
             .text,
         "Server error: Request error: Invalid HTTP method"},
        {config_io(2).text, "I/O error: No such file or directory (os error 2)"},
        {TlsError::make(TlsErrorKind::CertificateLoad, {path_text("/etc/\xff"
                                                                  "a.pem"),
                                                        "bad"})
             .text,
         "Failed to load certificate from /etc/\xEF\xBF\xBD"
         "a.pem: bad"},
        {CacheError::make(CacheErrorKind::CacheFull, {"1000000", "5"}).text,
         "Cache is full (entries: 1000000, memory: 5 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Utf8, LossyReplacesInvalidSequences) {
    EXPECT_EQ(utf8::lossy("ok\xc3\xa9"), "ok\xc3\xa9");
    EXPECT_EQ(utf8::lossy("a\xe2\x82z"), "a\xEF\xBF\xBDz");
    EXPECT_FALSE(utf8::valid("\xed\xa0\x80"));  // surrogate
}
