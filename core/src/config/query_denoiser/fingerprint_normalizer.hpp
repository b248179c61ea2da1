#pragma once
// The rules that cut volatile fragments out of a response body before the
// query denoiser fingerprints it: the selected built-in patterns, then the
// configured ones, and one combined set over all of them. Built here only to
// find the patterns the proxy would refuse.
//
//   auto normalizer = FingerprintNormalizer::build(config.query_denoiser);
//   if (!normalizer) fmt_fingerprint_pattern_error(normalizer.error());
#include <re2/re2.h>
#include <re2/set.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/types/denoisers.hpp"
#include "util/error.hpp"

namespace corvane::config {

struct FingerprintPatternError {
    size_t position = 0;  // in fingerprint_strip_patterns; 0 for the combined set
    std::string pattern;  // "<RegexSet>" for the combined set
    std::string engine_error;
};

// "fingerprint_strip_patterns[{position}]: invalid regex {quoted pattern}: {engine's text}"
std::string fmt_fingerprint_pattern_error(const FingerprintPatternError& error);

class FingerprintNormalizer {
  public:
    struct StripRule {
        const re2::RE2* regex;    // a built-in pattern, or one of `owned_`
        std::string replacement;  // in the engine's rewrite form
    };

    // Empty (no rules, no set) when `fingerprint_normalize` is off: nothing
    // is compiled then.
    static Result<FingerprintNormalizer, FingerprintPatternError> build(
        const QueryDenoiserConfig& config);

    const std::vector<StripRule>& strip_rules() const { return strip_rules_; }
    const re2::RE2::Set* pattern_set() const {
        return pattern_set_.get();
    }  // null when there are no rules
    uint64_t max_body_bytes() const { return max_body_bytes_; }

  private:
    std::vector<std::unique_ptr<re2::RE2>> owned_;
    std::vector<StripRule> strip_rules_;
    std::unique_ptr<re2::RE2::Set> pattern_set_;
    uint64_t max_body_bytes_ = 0;
};

}  // namespace corvane::config
