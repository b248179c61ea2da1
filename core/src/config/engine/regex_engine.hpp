#pragma once
// The regular-expression engine as the checks use it: RE2 held to the
// engine limits of the proxy (a compiled pattern, or a combined set as a
// whole, of at most 10 MiB; groups nested at most 250 deep). Engine error
// texts are passed on unchanged.
//
//   std::string error;
//   auto re = compile_regex(pattern, &error);   // null and `error` set on refusal
//
// All the patterns of one configuration also share one budget of compiled
// size: a load opens a `RegexBudgetScope`, and each compiled pattern is
// charged to it with `charge_regex_budget`.
#include <re2/re2.h>
#include <re2/set.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::config {

inline constexpr size_t kRegexSizeLimit = 10 * 1024 * 1024;
inline constexpr size_t kRegexNestLimit = 250;
// The compiled size all the patterns of one configuration may take together.
inline constexpr size_t kRegexTotalLimit = 32 * 1024 * 1024;

// The deepest group nesting of `pattern`: parentheses outside character
// classes, escapes and \Q...\E literals. RE2 itself sets no bound on nesting.
size_t regex_group_depth(std::string_view pattern);

// Compiles `pattern` as written (unanchored, no flags added). On refusal
// returns null and stores the engine's error text in `error`.
std::unique_ptr<re2::RE2> compile_regex(std::string_view pattern, std::string* error);

// One unanchored combined set of `patterns`, held to the size limit as a
// whole. On refusal returns null and stores the engine's error text.
std::unique_ptr<re2::RE2::Set> compile_regex_set(const std::vector<std::string_view>& patterns,
                                                 std::string* error);

// Compiles `pattern` with `options`, first under a small memory budget: a
// program that fits it gets no one-pass matcher tables, which are the
// larger part of a long pattern's memory (and the patterns of a
// configuration are mostly kept, not matched). Only a program too large for
// that budget is compiled again with `options` as given, so every refusal,
// its error code and text are those of `options`.
std::unique_ptr<re2::RE2> compile_lean(std::string_view pattern, const re2::RE2::Options& options);

// The size a compiled pattern is counted at: its program's instructions and
// the parsed form the engine keeps beside them.
size_t compiled_size(const re2::RE2& re);

// The running total of one configuration's compiled patterns.
class RegexBudget {
  public:
    explicit RegexBudget(size_t limit = kRegexTotalLimit) : limit_(limit) {}
    // Adds `re`; once the total passes the limit, the refusal naming `key`
    // (the key and the entry whose pattern crossed it).
    std::optional<std::string> charge(const re2::RE2& re, std::string_view key);
    size_t used() const { return used_; }

  private:
    size_t limit_;
    size_t used_ = 0;
};

// The budget the compilations of this thread are charged to while it lives
// (scopes nest: the innermost counts). Without one nothing is counted. The
// limit is kRegexTotalLimit unless a `RegexTotalLimitForTests` is open.
class RegexBudgetScope {
  public:
    RegexBudgetScope();
    ~RegexBudgetScope();
    RegexBudgetScope(const RegexBudgetScope&) = delete;
    RegexBudgetScope& operator=(const RegexBudgetScope&) = delete;
    const RegexBudget& budget() const { return budget_; }

  private:
    RegexBudget budget_;
    RegexBudget* outer_;
};

// Lowers the limit of the scopes this thread opens while it lives, so that
// tests reach it with small inputs.
class RegexTotalLimitForTests {
  public:
    explicit RegexTotalLimitForTests(size_t limit);
    ~RegexTotalLimitForTests();
    RegexTotalLimitForTests(const RegexTotalLimitForTests&) = delete;
    RegexTotalLimitForTests& operator=(const RegexTotalLimitForTests&) = delete;

  private:
    size_t outer_;
};

// Charges `re` to the open scope's budget, if any; the refusal as `charge` words it.
std::optional<std::string> charge_regex_budget(const re2::RE2& re, std::string_view key);

}  // namespace corvane::config
