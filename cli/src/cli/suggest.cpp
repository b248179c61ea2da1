#include "cli/suggest.hpp"

#include <algorithm>
#include <vector>

namespace corvane::cli {

size_t edit_distance(std::string_view a, std::string_view b) {
    // Three rows of the optimal-string-alignment table.
    std::vector<size_t> before(b.size() + 1), prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                cur[j] = std::min(cur[j], before[j - 2] + 1);
        }
        std::swap(before, prev);
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

std::optional<std::string_view> closest_name(std::string_view typed,
                                             std::span<const std::string_view> candidates) {
    const size_t allowed = std::max<size_t>(1, typed.size() / 3);
    std::optional<std::string_view> best;
    size_t best_distance = allowed + 1;
    for (std::string_view c : candidates) {
        if (c == typed) continue;
        size_t d = edit_distance(typed, c);
        // A name cut short is as good as a one-letter slip.
        if (typed.size() >= 3 && c.starts_with(typed)) d = std::min<size_t>(d, 1);
        if (d < best_distance) {
            best = c;
            best_distance = d;
        }
    }
    return best;
}

}  // namespace corvane::cli
