#pragma once
// Reading and writing one `[cache.*]` sub-record on its own, for the record
// tests: a value as it would stand after its key, refusal tables on both
// formats, the forms that must give the default record, and the round trip.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "config/engine/record.hpp"

namespace corvane::config::testing_support {

// Reads the TOML value `value_text` as it would stand in `key = value_text`.
template <class T>
ReadResult<T> read_toml_value(std::string_view value_text) {
    auto doc = parse_toml("v = " + std::string(value_text) + "\n");
    if (!doc) return std::move(doc).error();
    return read_toml<T>(*doc->find("v"));
}

// A TOML value (`read_toml_value`) and the record it reads as.
template <class T>
struct Reading {
    std::string toml;
    T want;
};

template <class T>
void expect_readings(const std::vector<Reading<T>>& cases) {
    for (const Reading<T>& c : cases) {
        ReadResult<T> r = read_toml_value<T>(c.toml);
        if (!r) {
            ADD_FAILURE() << c.toml << ": " << r.error().text();
            continue;
        }
        EXPECT_TRUE(*r == c.want) << c.toml;
    }
}

// A value that a reader refuses and the message it gives.
struct Refusal {
    std::string input;
    std::string message;
};

// TOML inputs are values (`read_toml_value`), JSON inputs whole texts.
template <class T>
void expect_toml_refusals(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
        ReadResult<T> r = read_toml_value<T>(c.input);
        if (r) {
            ADD_FAILURE() << "read without error: " << c.input;
            continue;
        }
        EXPECT_EQ(r.error().message, c.message) << c.input;
    }
}

template <class T>
void expect_json_refusals(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
        ReadResult<T> r = read_json<T>(c.input);
        if (r) {
            ADD_FAILURE() << "read without error: " << c.input;
            continue;
        }
        EXPECT_EQ(r.error().message, c.message) << c.input;
    }
}

// An empty table and an empty array, in both formats, read as the default
// construction, which writes the golden blocks.
template <class T>
void expect_default_forms(std::string_view toml_golden, std::string_view json_golden) {
    for (std::string_view empty : {"{}", "[]"}) {
        ReadResult<T> t = read_toml_value<T>(empty);
        ASSERT_TRUE(t) << empty << ": " << t.error().text();
        EXPECT_TRUE(*t == T{}) << "TOML " << empty;
        ReadResult<T> j = read_json<T>(empty);
        ASSERT_TRUE(j) << empty << ": " << j.error().text();
        EXPECT_TRUE(*j == T{}) << "JSON " << empty;
    }
    EXPECT_EQ(*to_toml(T{}), toml_golden);
    EXPECT_EQ(*to_json(T{}), json_golden);
}

// The TOML and the JSON a record is written as both read back to it.
template <class T>
void expect_round_trip(const T& record) {
    auto toml = to_toml(record);
    ASSERT_TRUE(toml);
    ReadResult<T> from_toml = read_toml_text<T>(*toml);
    ASSERT_TRUE(from_toml) << *toml << from_toml.error().text();
    EXPECT_TRUE(*from_toml == record) << *toml;
    auto json = to_json(record);
    ASSERT_TRUE(json);
    ReadResult<T> from_json = read_json<T>(*json);
    ASSERT_TRUE(from_json) << *json << from_json.error().text();
    EXPECT_TRUE(*from_json == record) << *json;
}

}  // namespace corvane::config::testing_support
