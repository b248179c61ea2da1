#include "config/load/load_config.hpp"

#include "config/engine/regex_engine.hpp"
#include "config/validate/driver.hpp"

namespace corvane::config {

LoadResult finish_load(UncheckedConfig unchecked, bool validate, Findings* findings) {
    if (validate) {
        // All the patterns the checks compile, the kept ones among them, share
        // one compiled-size budget.
        RegexBudgetScope all_patterns;
        CheckContext ctx = process_check_context();
        ctx.findings = findings;
        if (StepResult failure = config::validate(unchecked.config, ctx))
            return LoadError{std::move(*failure)};
    }
    raise_include_warnings(unchecked);
    return std::move(unchecked.config);
}

LoadResult load_config(const std::filesystem::path& path, bool validate, Findings* findings) {
    UncheckedLoadResult unchecked = read_config_unchecked(path);
    if (!unchecked) return std::move(unchecked).error();
    return finish_load(std::move(unchecked).value(), validate, findings);
}

}  // namespace corvane::config
