#include "commands/log/json_out.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace corvane::cli::json_out {
namespace {

// Strings are copied sixteen bytes at a time: a character to escape (or to
// copy whole) is handled wherever it falls against those steps.
TEST(JsonOut, StringEscapesAtEveryOffset) {
    const std::pair<std::string, std::string> inserts[] = {
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\n", "\\n"},
        {"\t", "\\t"},
        {std::string(1, '\0'), "\\u0000"},
        {"\x1f", "\\u001f"},
        {"\x7f", "\\u007f"},
        {"\xc3\xa9", "\xc3\xa9"},
        {"\xc2\x85", "\\u0085"},
        {"\xe2\x80\x8f", "\\u200f"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
    };
    for (const auto& [insert, escaped] : inserts) {
        for (size_t before : {0u, 1u, 7u, 15u, 16u, 17u, 31u, 32u}) {
            for (size_t after : {0u, 1u, 15u, 16u}) {
                const std::string in = std::string(before, 'a') + insert + std::string(after, 'b');
                std::string room(string_bound(in), '#');
                char* end = write_string(room.data(), in);
                EXPECT_EQ(std::string(room.data(), end),
                          '"' + std::string(before, 'a') + escaped + std::string(after, 'b') + '"')
                    << before << " " << after << " " << escaped;
            }
        }
    }
}

TEST(JsonOut, Integers) {
    // Each change in the number of digits the writer works out.
    for (uint64_t n : {uint64_t{0}, uint64_t{9}, uint64_t{10}, uint64_t{99}, uint64_t{100},
                       uint64_t{999}, uint64_t{1000}, uint64_t{9999}, uint64_t{10000},
                       uint64_t{12345}, uint64_t{10000001}, uint64_t{12345678}, uint64_t{99999999},
                       uint64_t{100000000}, uint64_t{10000000000000000000u}, UINT64_MAX}) {
        char room[kUintBound];
        EXPECT_EQ(std::string(room, write_uint(room, n)), std::to_string(n));
    }
}

}  // namespace
}  // namespace corvane::cli::json_out
