// The log filter parser: which filters it reads, and the error text of each
// kind of refusal.
#include "config/engine/log_filter_syntax.hpp"

#include <gtest/gtest.h>

namespace corvane::config {
namespace {

TEST(LogFilterSyntax, AcceptedOrErrorText) {
    const std::string bad_level =
        "error parsing level filter: expected one of \"off\", \"error\", \"warn\", \"info\", "
        "\"debug\", \"trace\", "
        "or a number 0-5";
    const std::string bad_target =
        "invalid filter directive: a target name may hold only letters, digits, '_', '-' and ':'";
    const std::pair<std::string_view, std::string> cases[] = {
        {"info", ""},
        {"TRACE", ""},
        {"3", ""},
        {"info,muxwell=warn", ""},
        {" info , a::b-c_d=Debug ", ""},
        {",,off,", ""},
        {"target=", ""},
        {"target=0", ""},
        {"caf\xc3\xa9=info", ""},
        {"[request]", ""},
        {"[request]=debug", ""},
        {"t[request{peer=10\\.0\\..*}]=info", ""},
        {"[{user.id}]=trace", ""},
        {"=info", "invalid filter directive"},
        {"=", "invalid filter directive"},
        {"target=verbose", bad_level},
        {"target=6", bad_level},
        {"target=info=debug", bad_level},
        {"info,target=loud", bad_level},
        {"my target=info", bad_target},
        {"t.x=info", bad_target},
        {"[request", "invalid filter directive: missing ']' after the span filter"},
        {"[request{peer]=info", "invalid filter directive: missing '}' after the field filters"},
        {"[request{peer}x]=info", "invalid filter directive: missing ']' after the span filter"},
        {"[request]x=info", "invalid filter directive: expected '=' after the span filter"},
        {"[request{}]=info", "invalid field filter: invalid field name ``"},
        {"[request{.peer}]=info", "invalid field filter: invalid field name `.peer`"},
        {"[request{peer=(}]=info", "invalid field filter: missing ): ("},
    };
    for (const auto& [filter, expected] : cases) {
        auto error = log_filter_error(filter);
        EXPECT_EQ(error ? *error : "", expected) << filter;
    }
}

TEST(LogFilterSyntax, LevelWords) {
    for (std::string_view word : {"off", "Error", "WARN", "info", "debug", "tRaCe"}) {
        EXPECT_TRUE(is_log_level_name(word)) << word;
        EXPECT_TRUE(is_log_level(word)) << word;
    }
    for (std::string_view word : {"0", "5", "005"}) {
        EXPECT_FALSE(is_log_level_name(word)) << word;
        EXPECT_TRUE(is_log_level(word)) << word;
    }
    for (std::string_view word : {"", "6", "15", "warning", "inf", "-1", " info"})
        EXPECT_FALSE(is_log_level(word)) << word;
}

}  // namespace
}  // namespace corvane::config
