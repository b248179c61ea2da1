#pragma once
// The built-in patterns that cut volatile fragments (nonces, canonical
// links, form keys, CSRF tokens) out of a response body before the query
// denoiser fingerprints it. Built once per process on first use and shared
// read-only; a pattern that does not compile ends the process.
//
//   for (const BuiltinFingerprintPattern& p : builtin_fingerprint_patterns()) p.regex->pattern();
#include <re2/re2.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace corvane::config {

inline constexpr std::array<std::string_view, 6> kBuiltinFingerprintNames = {
    "nonce", "og_url", "canonical", "form_key", "csrf_token", "_token"};

struct BuiltinFingerprintPattern {
    std::string_view name;
    std::unique_ptr<const re2::RE2> regex;
    std::string_view replacement;  // in the engine's rewrite form (\2 for group 2)
};

// The six patterns, in the order of `kBuiltinFingerprintNames`.
std::span<const BuiltinFingerprintPattern> builtin_fingerprint_patterns();

}  // namespace corvane::config
