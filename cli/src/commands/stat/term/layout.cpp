#include "commands/stat/term/layout.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace corvane::cli::term {

namespace {

std::vector<long> percentage_sizes(long total, const std::vector<Constraint>& cs) {
    std::vector<long> sizes;
    long cum_pct = 0, prev_edge = 0;
    for (const auto& c : cs) {
        cum_pct += c.value;
        const long edge =
            std::lround(static_cast<double>(total) * static_cast<double>(cum_pct) / 100.0);
        sizes.push_back(std::max(0L, std::min(edge, total) - prev_edge));
        prev_edge = std::max(prev_edge, std::min(edge, total));
    }
    return sizes;
}

// Shrinks `sizes` at the positions `which` by `deficit` in proportion to their
// sizes (largest remainders first); returns what could not be taken.
long shrink_proportionally(std::vector<long>& sizes, const std::vector<size_t>& which,
                           long deficit) {
    long pool = 0;
    for (size_t i : which) pool += sizes[i];
    if (pool == 0 || deficit <= 0) return deficit;
    if (deficit >= pool) {
        for (size_t i : which) sizes[i] = 0;
        return deficit - pool;
    }
    std::vector<std::pair<double, size_t>> rest;
    long taken = 0;
    for (size_t i : which) {
        const double exact = static_cast<double>(sizes[i]) * static_cast<double>(deficit) /
                             static_cast<double>(pool);
        const long cut = static_cast<long>(exact);
        sizes[i] -= cut;
        taken += cut;
        rest.emplace_back(exact - static_cast<double>(cut), i);
    }
    // Largest remainders give up a cell first; on a tie the larger part does
    // (it has more to spare), then the later one, so that what comes first
    // stays visible longest.
    std::sort(rest.begin(), rest.end(), [&](auto& a, auto& b) {
        if (a.first != b.first) return a.first > b.first;
        if (sizes[a.second] != sizes[b.second]) return sizes[a.second] > sizes[b.second];
        return a.second > b.second;
    });
    for (size_t k = 0; taken < deficit && k < rest.size(); ++k) {
        if (sizes[rest[k].second] > 0) {
            --sizes[rest[k].second];
            ++taken;
        }
    }
    return deficit - taken;
}

}  // namespace

std::vector<Rect> split(Rect area, Direction direction,
                        const std::vector<Constraint>& constraints) {
    const long total = direction == Direction::Vertical ? area.height : area.width;
    std::vector<long> sizes;
    bool all_pct = !constraints.empty();
    for (const auto& c : constraints) all_pct = all_pct && c.kind == Constraint::Kind::Percentage;
    if (all_pct) {
        sizes = percentage_sizes(total, constraints);
    } else {
        std::vector<size_t> mins, lengths;
        for (size_t i = 0; i < constraints.size(); ++i) {
            const auto& c = constraints[i];
            switch (c.kind) {
                case Constraint::Kind::Length:
                    sizes.push_back(c.value);
                    lengths.push_back(i);
                    break;
                case Constraint::Kind::Min:
                    sizes.push_back(c.value);
                    mins.push_back(i);
                    break;
                case Constraint::Kind::Percentage:
                    sizes.push_back(std::lround(static_cast<double>(total) * c.value / 100.0));
                    lengths.push_back(i);
                    break;
            }
        }
        const long sum = std::accumulate(sizes.begin(), sizes.end(), 0L);
        if (sum <= total) {
            long extra = total - sum;
            if (!mins.empty()) {
                for (size_t k = 0; k < mins.size(); ++k) {
                    const long share = extra / static_cast<long>(mins.size() - k);
                    sizes[mins[k]] += share;
                    extra -= share;
                }
            } else if (!sizes.empty()) {
                sizes.back() += extra;
            }
        } else {
            long deficit = shrink_proportionally(sizes, lengths, sum - total);
            shrink_proportionally(sizes, mins, deficit);
        }
    }
    std::vector<Rect> out;
    long pos = 0;
    for (long s : sizes) {
        s = std::max(0L, std::min(s, total - pos));
        if (direction == Direction::Vertical)
            out.push_back(Rect{area.x, static_cast<uint16_t>(area.y + pos), area.width,
                               static_cast<uint16_t>(s)});
        else
            out.push_back(Rect{static_cast<uint16_t>(area.x + pos), area.y,
                               static_cast<uint16_t>(s), area.height});
        pos += s;
    }
    return out;
}

}  // namespace corvane::cli::term
