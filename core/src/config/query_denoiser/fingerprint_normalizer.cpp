#include "config/query_denoiser/fingerprint_normalizer.hpp"

#include <algorithm>

#include "config/engine/regex_engine.hpp"
#include "config/engine/value.hpp"
#include "config/query_denoiser/fingerprint_patterns.hpp"

namespace corvane::config {

std::string fmt_fingerprint_pattern_error(const FingerprintPatternError& error) {
    return "fingerprint_strip_patterns[" + std::to_string(error.position) + "]: invalid regex " +
           quote_debug(error.pattern) + ": " + error.engine_error;
}

Result<FingerprintNormalizer, FingerprintPatternError> FingerprintNormalizer::build(
    const QueryDenoiserConfig& config) {
    FingerprintNormalizer n;
    n.max_body_bytes_ = config.fingerprint_max_body_bytes;
    if (!config.fingerprint_normalize) return n;

    const auto& selected = config.fingerprint_strip_builtin;
    for (const BuiltinFingerprintPattern& builtin : builtin_fingerprint_patterns())
        if (selected.empty() ||
            std::find(selected.begin(), selected.end(), builtin.name) != selected.end())
            n.strip_rules_.push_back({builtin.regex.get(), std::string(builtin.replacement)});

    const auto& custom = config.fingerprint_strip_patterns;
    for (size_t i = 0; i < custom.size(); ++i) {
        std::string error;
        auto regex = compile_regex(custom[i], &error);
        if (!regex) return FingerprintPatternError{i, custom[i], error};
        const std::string key =
            "query_denoiser.fingerprint_strip_patterns[" + std::to_string(i) + "]";
        if (auto over = charge_regex_budget(*regex, key))
            return FingerprintPatternError{i, custom[i], *over};
        n.strip_rules_.push_back({regex.get(), ""});
        n.owned_.push_back(std::move(regex));
    }

    if (!n.strip_rules_.empty()) {
        std::vector<std::string_view> sources;
        for (const StripRule& rule : n.strip_rules_) sources.push_back(rule.regex->pattern());
        std::string error;
        n.pattern_set_ = compile_regex_set(sources, &error);
        if (!n.pattern_set_) return FingerprintPatternError{0, "<RegexSet>", error};
    }
    return n;
}

}  // namespace corvane::config
