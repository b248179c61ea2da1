#include "config/query_denoiser/fingerprint_patterns.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "config/engine/regex_engine.hpp"

namespace corvane::config {
namespace {

struct Source {
    std::string_view pattern;
    std::string_view replacement;
};

constexpr std::array<Source, 6> kSources = {{
    {R"re((?s)nonce=("|')[A-Za-z0-9+/=_-]{8,}("|'))re", R"(nonce="")"},
    {R"re((?si)<meta\s+(?:property|name)=("|')(?:og:url|twitter:url)("|')[^>]*>)re", ""},
    {R"re((?si)<link\s[^>]*rel=("|')canonical("|')[^>]*>)re", ""},
    {R"re((?si)name=("|')form_key("|')\s+value=("|')[^"']+("|'))re", R"(name="form_key" value="")"},
    {R"re((?si)name=("|')_csrf(_token)?("|')\s+value=("|')[^"']+("|'))re",
     R"(name="_csrf\2" value="")"},
    {R"re((?si)name=("|')_token("|')\s+value=("|')[^"']+("|'))re", R"(name="_token" value="")"},
}};

std::vector<BuiltinFingerprintPattern> build() {
    std::vector<BuiltinFingerprintPattern> table;
    for (size_t i = 0; i < kSources.size(); ++i) {
        std::string error;
        auto regex = compile_regex(kSources[i].pattern, &error);
        if (!regex) {
            std::fputs("built-in fingerprint regex must compile\n", stderr);
            std::abort();
        }
        table.push_back({kBuiltinFingerprintNames[i], std::move(regex), kSources[i].replacement});
    }
    return table;
}

}  // namespace

std::span<const BuiltinFingerprintPattern> builtin_fingerprint_patterns() {
    static const std::vector<BuiltinFingerprintPattern> table = build();
    return table;
}

}  // namespace corvane::config
