// The cron reader of the warmer schedule: the field grammar, the shortcuts,
// and the error text of each way an expression is refused.
#include "config/engine/cron_expression.hpp"

#include <gtest/gtest.h>

namespace corvane::config {
namespace {

std::string error_of(std::string_view expression) {
    auto r = parse_cron(expression);
    auto* e = std::get_if<std::string>(&r);
    return e ? *e : "";
}

// The values a field takes, written out ("0,15,30,45").
std::string values_of(std::string_view expression, CronField field) {
    auto r = parse_cron(expression);
    if (!std::holds_alternative<CronSchedule>(r)) return "<" + std::get<std::string>(r) + ">";
    std::string out;
    for (unsigned v = cron_field_min(field); v <= cron_field_max(field); ++v)
        if (std::get<CronSchedule>(r).contains(field, v))
            out += (out.empty() ? "" : ",") + std::to_string(v);
    return out;
}

TEST(CronExpression, AcceptedForms) {
    for (std::string_view ok : {
             "0 */5 * * * *",
             "  0 0 12 * * MON-FRI  ",
             "0 0 0 1 JAN,jul ? 2030",
             "0 0 0 ? * 1-7 1970-2100",
             "59 59 23 31 12 7",
             "*/1\t*\t*\t*\t*\t*",
             "0 0 0 * * *",
             "@yearly",
             "@monthly",
             "@weekly",
             "@daily",
             "@hourly",
             " @daily ",
         }) {
        EXPECT_EQ(error_of(ok), "") << ok;
    }
}

TEST(CronExpression, FieldValues) {
    struct Case {
        std::string_view expression;
        CronField field;
        std::string values;
    };
    const Case cases[] = {
        {"*/15 * * * * *", CronField::Seconds, "0,15,30,45"},
        {"5/20 * * * * *", CronField::Seconds, "5,25,45"},
        {"0 10-20/5,3 * * * *", CronField::Minutes, "3,10,15,20"},
        {"0 0 0 * * MON-WED", CronField::DayOfWeek, "2,3,4"},
        {"0 0 0 * * sun", CronField::DayOfWeek, "1"},
        {"0 0 0 * nov-Dec *", CronField::Month, "11,12"},
        {"0 0 0 * * * 2030,2032", CronField::Year, "2030,2032"},
        {"@daily", CronField::Hours, "0"},
        {"@hourly", CronField::Hours, values_of("* * * * * *", CronField::Hours)},
        {"@weekly", CronField::DayOfWeek, "1"},
        {"@yearly", CronField::Month, "1"},
        {"@monthly", CronField::DayOfMonth, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(values_of(c.expression, c.field), c.values) << c.expression;
    // Without a year field every year matches.
    EXPECT_EQ(values_of("0 0 0 * * *", CronField::Year).size(),
              values_of("0 0 0 * * * *", CronField::Year).size());
}

TEST(CronExpression, Refusals) {
    const std::string six =
        "expected 6 fields (seconds minutes hours day-of-month month day-of-week) and an optional "
        "year, found ";
    const std::pair<std::string_view, std::string> cases[] = {
        {"", "the expression is empty"},
        {" \t ", "the expression is empty"},
        {"*/5 * * * *", six + "5"},
        {"0 0 0 * * * * *", six + "8"},
        {"@annually",
         "unknown shortcut \"@annually\"; the shortcuts are @yearly, @monthly, @weekly, @daily and "
         "@hourly"},
        {"@Daily",
         "unknown shortcut \"@Daily\"; the shortcuts are @yearly, @monthly, @weekly, @daily and "
         "@hourly"},
        {"@daily 0", six + "2"},
        {"60 * * * * *", "seconds field: 60 is outside 0-59"},
        {"0 60 * * * *", "minutes field: 60 is outside 0-59"},
        {"0 0 24 * * *", "hours field: 24 is outside 0-23"},
        {"0 0 0 0 * *", "day-of-month field: 0 is outside 1-31"},
        {"0 0 0 * 13 *", "month field: 13 is outside 1-12"},
        {"0 0 0 * * 0", "day-of-week field: 0 is outside 1-7"},
        {"0 0 0 * * * 1969", "year field: 1969 is outside 1970-2100"},
        {"99999999999999999999 * * * * *", "seconds field: 99999999999999999999 is outside 0-59"},
        {"0 0 0 * * MONDAY", "day-of-week field: \"MONDAY\" is not a number or a name"},
        {"0 0 0 * * * JAN", "year field: \"JAN\" is not a number"},
        {"0 JAN * * * *", "minutes field: \"JAN\" is not a number"},
        {"0 0 0 * * FRI-MON", "day-of-week field: range \"FRI-MON\" ends before it starts"},
        {"0 20-10 * * * *", "minutes field: range \"20-10\" ends before it starts"},
        {"*/0 * * * * *", "seconds field: step \"0\" is not a whole number of at least 1"},
        {"*/ * * * * *", "seconds field: step \"\" is not a whole number of at least 1"},
        {"1/2/3 * * * * *", "seconds field: step \"2/3\" is not a whole number of at least 1"},
        {"1,,2 * * * * *", "seconds field: empty entry in the list"},
        {"0 5, * * * *", "minutes field: empty entry in the list"},
        {"-5 * * * * *", "seconds field: missing value in \"-5\""},
        {"0 0 5- * * *", "hours field: missing value in \"5-\""},
        {"? * * * * *",
         "seconds field: \"?\" is allowed only in the day-of-month and day-of-week fields"},
        {"0 0 0 L * *", "day-of-month field: \"L\" is not a number"},
        {"0 0 0 * * 6#3", "day-of-week field: \"6#3\" is not a number or a name"},
        {"0 0 0 * * 1-2-3", "day-of-week field: \"2-3\" is not a number or a name"},
        {"0 0 0 * \x1b *", "month field: \"\\u{1b}\" is not a number or a name"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(error_of(expression), expected) << expression;
}

}  // namespace
}  // namespace corvane::config
