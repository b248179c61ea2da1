#include "config/types/ttl.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

const char* kDefaultToml = R"([ttl]
mode = "origin"
default = "1h"
max = "1day"
max_jitter = 0.1
content_type_precedence = "fallback"

[ttl.by_content_type]
)";

const char* kDefaultJson = R"("ttl": {
    "mode": "origin",
    "default": "1h",
    "max": "1day",
    "max_jitter": 0.1,
    "by_content_type": {},
    "content_type_precedence": "fallback"
  })";

TEST(TtlTable, DefaultsWhetherAbsentEmptyOrAnEmptyArray) {
    for (const std::string& text : {kServer, kServer + "[ttl]\n", "ttl = []\n" + kServer,
                                    kServer + "[ttl.by_content_type]\n"}) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(toml_table(show_toml(*r), "ttl"), kDefaultToml) << text;
        EXPECT_EQ(json_member(show_json(*r), "ttl"), kDefaultJson) << text;
    }
}

TEST(TtlTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    const std::string six =
        "one of `mode`, `default`, `max`, `max_jitter`, `by_content_type`, "
        "`content_type_precedence`";
    const Case cases[] = {
        {"ttl = \"1h\"\n", "invalid type: string \"1h\", expected struct TtlConfig"},
        {"[ttl]\ndefault_ttl = \"1h\"\n", "unknown field `default_ttl`, expected " + six},
        {"[ttl]\nmode = \"Override\"\n",
         "unknown variant `Override`, expected `origin` or `override`"},
        {"[ttl]\ncontent_type_precedence = \"origin\"\n",
         "unknown variant `origin`, expected one of `fallback`, `cap`, `override`"},
        {"[ttl]\nmode = 1\n", "wanted string or table"},
        {"[ttl]\ndefault = 3600\n", "invalid type: integer `3600`, expected a duration"},
        {"[ttl]\nmax = \"forever\"\n", "invalid value: string \"forever\", expected a duration"},
        {"[ttl]\nmax_jitter = \"0.1\"\n", "invalid type: string \"0.1\", expected f64"},
        {"[ttl]\nby_content_type = \"5m\"\n", "invalid type: string \"5m\", expected a map"},
        {"[ttl.by_content_type]\n\"text/html\" = 300\n",
         "invalid type: integer `300`, expected a string"},
        // The parser's own texts, never "expected a duration".
        {"[ttl.by_content_type]\n\"text/html\" = \"5 parsecs\"\n",
         "unknown time unit parsecs, supported units: ns, us/\xC2\xB5s, ms, sec, min, hours, days, "
         "weeks, months, "
         "years (and few variations)"},
        {"[ttl.by_content_type]\n\"text/html\" = \"300\"\n",
         "time unit needed, for example 300sec or 300ms"},
        {"[ttl.by_content_type]\n\"text/html\" = \"\"\n", "value was empty"},
        {"[ttl.by_content_type]\n\"text/html\" = \"m5\"\n", "expected number at 0"},
    };
    for (const Case& c : cases) {
        const std::string text =
            c.snippet.starts_with("[") ? kServer + c.snippet : c.snippet + kServer;
        EXPECT_THAT(load_error(text), HasSubstr(c.message)) << c.snippet;
    }
    EXPECT_THAT(load_error(kServer + "[ttl.by_content_type]\n\"text/html\" = \"5 parsecs\"\n"),
                ::testing::Not(HasSubstr("expected a duration")));
}

// Every value must be a string before any is parsed: the integer is reported
// although an unparsable text sorts before it (and stands before it).
TEST(TtlTable, ContentTypesAreCheckedAsStringsFirst) {
    const std::string text = kServer + "[ttl.by_content_type]\n\"a/x\" = \"soon\"\n\"b/y\" = 300\n";
    EXPECT_THAT(load_error(text), HasSubstr("invalid type: integer `300`, expected a string"));
    const std::string two_bad =
        kServer + "[ttl.by_content_type]\n\"b/y\" = \"5 parsecs\"\n\"a/x\" = \"m5\"\n";
    EXPECT_THAT(load_error(two_bad), HasSubstr("expected number at 0"));
}

TEST(TtlTable, ValueForms) {
    LoadResult r = load_snippet("ttl = [\"override\"]\n" + kServer);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->ttl.mode, TtlMode::Override);
    EXPECT_EQ(r->ttl.default_ttl, Duration::from_secs(3600));
    EXPECT_EQ(r->ttl.content_type_precedence, ContentTypePrecedence::Fallback);

    LoadResult forms =
        load_snippet(kServer +
                     "[ttl]\ndefault = \"60m\"\nmax_jitter = 0\n"
                     "[ttl.by_content_type]\n\"Text/HTML\" = \"5m\"\n\"text/html\" = \"1day\"\n");
    ASSERT_TRUE(forms) << forms.error().display();
    EXPECT_EQ(forms->ttl.default_ttl, Duration::from_secs(3600));
    EXPECT_EQ(forms->ttl.max_jitter, 0.0);
    EXPECT_EQ(forms->ttl.by_content_type.size(), 2u);
    EXPECT_EQ(forms->ttl.by_content_type.at("Text/HTML"), Duration::from_secs(300));
    EXPECT_EQ(forms->ttl.by_content_type.at("text/html"), Duration::from_secs(86400));

    // Surplus values of the array form are ignored in TOML.
    LoadResult surplus =
        load_snippet("ttl = [\"origin\", \"1m\", \"2m\", 0.5, {}, \"cap\", \"extra\"]\n" + kServer);
    ASSERT_TRUE(surplus) << surplus.error().display();
    EXPECT_EQ(surplus->ttl.content_type_precedence, ContentTypePrecedence::Cap);
}

TEST(TtlTable, EveryKeySetSurvivesARoundTrip) {
    const std::string text =
        kServer +
        "[ttl]\nmode = \"override\"\ndefault = \"90m\"\nmax = \"2days\"\nmax_jitter = 0.25\n"
        "content_type_precedence = \"override\"\n"
        "[ttl.by_content_type]\n\"text/html; charset=utf-8\" = \"300s\"\n"
        "\"application/json\" = \"1.5h\"\nimage = \"1w\"\n";
    std::string shown;
    LoadResult second = round_trip(text, shown);
    ASSERT_TRUE(second) << second.error().display() << "\n" << shown;
    EXPECT_EQ(
        toml_table(shown, "ttl"),
        "[ttl]\nmode = \"override\"\ndefault = \"1h 30m\"\nmax = \"2days\"\nmax_jitter = 0.25\n"
        "content_type_precedence = \"override\"\n\n[ttl.by_content_type]\n\"application/json\" = "
        "\"1h 30m\"\n"
        "image = \"7days\"\n\"text/html; charset=utf-8\" = \"5m\"\n");
    EXPECT_EQ(json_member(show_json(*second), "ttl"), R"("ttl": {
    "mode": "override",
    "default": "1h 30m",
    "max": "2days",
    "max_jitter": 0.25,
    "by_content_type": {
      "application/json": "1h 30m",
      "image": "7days",
      "text/html; charset=utf-8": "5m"
    },
    "content_type_precedence": "override"
  })");
}

}  // namespace
