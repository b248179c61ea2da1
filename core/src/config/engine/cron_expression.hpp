#pragma once
// The cron reader of the warmer schedule: a seconds-first expression of six
// fields (seconds, minutes, hours, day of month, month, day of week) and an
// optional seventh (the year), or one of the shortcuts @yearly, @monthly,
// @weekly, @daily and @hourly.
//
//   auto r = parse_cron("0 */5 * * * *");
//   if (auto* s = std::get_if<CronSchedule>(&r)) s->contains(CronField::Minutes, 10);  // true
//   else std::get<std::string>(r);  // "expected 6 fields ..., found 5"
//
// A field is a comma-separated list of items; an item is "*", a value, or a
// range "a-b", each optionally followed by a step "/n" ("5/15" runs from 5 to
// the field's end). "?" stands for "*" in the two day fields. Months take the
// names JAN-DEC and days of the week SUN-SAT (ASCII case ignored); the days
// of the week are numbered 1 (Sunday) to 7 (Saturday).
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace corvane::config {

enum class CronField : uint8_t { Seconds, Minutes, Hours, DayOfMonth, Month, DayOfWeek, Year };

struct CronSchedule {
    // Bit i of a field stands for the value `cron_field_min(field) + i`.
    std::array<std::bitset<131>, 7> fields;

    bool contains(CronField field, unsigned value) const;
};

// The smallest and largest value a field takes (the year runs 1970-2100; an
// expression without a year matches every year).
unsigned cron_field_min(CronField field);
unsigned cron_field_max(CronField field);

// The schedule, or the reader's error text naming the field at fault
// ("minutes field: 60 is outside 0-59").
std::variant<CronSchedule, std::string> parse_cron(std::string_view expression);

}  // namespace corvane::config
