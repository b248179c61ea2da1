#include "config/engine/cron_expression.hpp"

#include <optional>
#include <vector>

#include "config/engine/value.hpp"
#include "util/ascii_case.hpp"
#include "util/ascii_class.hpp"

namespace corvane::config {
namespace {

struct FieldSpec {
    std::string_view name;
    unsigned min;
    unsigned max;
};

constexpr std::array<FieldSpec, 7> kFields = {{
    {"seconds", 0, 59},
    {"minutes", 0, 59},
    {"hours", 0, 23},
    {"day-of-month", 1, 31},
    {"month", 1, 12},
    {"day-of-week", 1, 7},
    {"year", 1970, 2100},
}};

constexpr std::array<std::string_view, 12> kMonthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 7> kDayNames = {"SUN", "MON", "TUE", "WED",
                                                       "THU", "FRI", "SAT"};

struct Shortcut {
    std::string_view name;
    std::string_view expression;
};
constexpr std::array<Shortcut, 5> kShortcuts = {{
    {"@yearly", "0 0 0 1 1 *"},
    {"@monthly", "0 0 0 1 * *"},
    {"@weekly", "0 0 0 * * 1"},
    {"@daily", "0 0 0 * * *"},
    {"@hourly", "0 0 * * * *"},
}};

std::vector<std::string_view> split_fields(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && ascii::is_c_space(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !ascii::is_c_space(text[i])) ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// Decimal digits only; saturates far above every field's range.
std::optional<unsigned> read_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    unsigned n = 0;
    for (char c : text) {
        if (!ascii::is_digit(c)) return std::nullopt;
        n = n > 100000 ? n : n * 10 + unsigned(c - '0');
    }
    return n;
}

class FieldReader {
  public:
    FieldReader(CronField field, std::bitset<131>& bits)
        : field_(field), spec_(kFields[size_t(field)]), bits_(bits) {}

    // Null on success, else the error text.
    std::optional<std::string> read(std::string_view text) {
        size_t start = 0;
        while (true) {
            size_t comma = text.find(',', start);
            std::string_view item =
                text.substr(start, comma == std::string_view::npos ? comma : comma - start);
            if (auto error = read_item(item)) return error;
            if (comma == std::string_view::npos) return std::nullopt;
            start = comma + 1;
        }
    }

  private:
    std::string fail(const std::string& what) const {
        return std::string(spec_.name) + " field: " + what;
    }

    std::optional<std::string> read_item(std::string_view item) {
        if (item.empty()) return fail("empty entry in the list");
        std::string_view base = item;
        unsigned step = 1;
        if (size_t slash = item.find('/'); slash != std::string_view::npos) {
            base = item.substr(0, slash);
            std::string_view step_text = item.substr(slash + 1);
            std::optional<unsigned> n = read_number(step_text);
            if (!n || *n == 0)
                return fail("step " + quote_debug(step_text) +
                            " is not a whole number of at least 1");
            step = *n;
        }
        unsigned first = spec_.min;
        unsigned last = spec_.max;
        if (base == "*" || base == "?") {
            if (base == "?" && field_ != CronField::DayOfMonth && field_ != CronField::DayOfWeek)
                return fail("\"?\" is allowed only in the day-of-month and day-of-week fields");
        } else {
            size_t dash = base.find('-');
            std::string_view low = base.substr(0, dash);
            std::variant<unsigned, std::string> a = value(low, item);
            if (auto* e = std::get_if<std::string>(&a)) return *e;
            first = std::get<unsigned>(a);
            if (dash != std::string_view::npos) {
                std::variant<unsigned, std::string> b = value(base.substr(dash + 1), item);
                if (auto* e = std::get_if<std::string>(&b)) return *e;
                last = std::get<unsigned>(b);
                if (last < first)
                    return fail("range " + quote_debug(base) + " ends before it starts");
            } else if (item.size() == base.size()) {
                last = first;  // a single value without a step
            }
        }
        for (unsigned v = first; v <= last; v += step) bits_.set(v - spec_.min);
        return std::nullopt;
    }

    // One value of an item: a number in the field's range, or a name.
    std::variant<unsigned, std::string> value(std::string_view text, std::string_view item) const {
        if (text.empty()) return fail("missing value in " + quote_debug(item));
        if (std::optional<unsigned> n = read_number(text)) {
            if (*n < spec_.min || *n > spec_.max)
                return fail(std::string(text) + " is outside " + std::to_string(spec_.min) + "-" +
                            std::to_string(spec_.max));
            return *n;
        }
        if (field_ == CronField::Month || field_ == CronField::DayOfWeek) {
            const std::string_view* names =
                field_ == CronField::Month ? kMonthNames.data() : kDayNames.data();
            const size_t count = field_ == CronField::Month ? kMonthNames.size() : kDayNames.size();
            for (size_t i = 0; i < count; ++i)
                if (ascii::equal_ignoring_case(text, names[i])) return unsigned(i + 1);
            return fail(quote_debug(text) + " is not a number or a name");
        }
        return fail(quote_debug(text) + " is not a number");
    }

    CronField field_;
    const FieldSpec& spec_;
    std::bitset<131>& bits_;
};

}  // namespace

unsigned cron_field_min(CronField field) { return kFields[size_t(field)].min; }
unsigned cron_field_max(CronField field) { return kFields[size_t(field)].max; }

bool CronSchedule::contains(CronField field, unsigned value) const {
    const FieldSpec& spec = kFields[size_t(field)];
    return value >= spec.min && value <= spec.max && fields[size_t(field)].test(value - spec.min);
}

std::variant<CronSchedule, std::string> parse_cron(std::string_view expression) {
    std::vector<std::string_view> parts = split_fields(expression);
    if (parts.empty()) return std::string("the expression is empty");
    if (parts.size() == 1 && parts[0].starts_with('@')) {
        for (const Shortcut& s : kShortcuts)
            if (parts[0] == s.name) return parse_cron(s.expression);
        return "unknown shortcut " + quote_debug(parts[0]) +
               "; the shortcuts are @yearly, @monthly, @weekly, @daily and @hourly";
    }
    if (parts.size() != 6 && parts.size() != 7) {
        return "expected 6 fields (seconds minutes hours day-of-month month day-of-week) and an "
               "optional year, "
               "found " +
               std::to_string(parts.size());
    }
    CronSchedule schedule;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (auto error = FieldReader(CronField(i), schedule.fields[i]).read(parts[i]))
            return *error;
    }
    if (parts.size() == 6) FieldReader(CronField::Year, schedule.fields[6]).read("*");
    return schedule;
}

}  // namespace corvane::config
