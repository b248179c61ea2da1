#pragma once
// Keeping the storage of a reused record's optional texts, lists and maps
// from one event to the next, so that reading a stream of events allocates
// next to nothing.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "commands/log/request_event.hpp"

namespace corvane::cli {

// The values of optional fields an event lacked, kept per thread (a worker
// reuses one record) instead of freed, for the next event that has such a
// field to take back with their allocations.
template <class T>
class SpareValues {
public:
    // Makes `field` absent, keeping what it held.
    static void park(std::optional<T>& field) {
        if (!field) return;
        std::vector<T>& spares = pool();
        if (spares.size() < kKept) spares.push_back(std::move(*field));
        field.reset();
    }

    // The value of `field`, made present with a kept value (content
    // unspecified) or an empty one.
    static T& present(std::optional<T>& field) {
        if (field) return *field;
        std::vector<T>& spares = pool();
        if (spares.empty()) return field.emplace();
        field.emplace(std::move(spares.back()));
        spares.pop_back();
        return *field;
    }

private:
    // A record has at most two optional fields of one type; a few records
    // per thread stay within this.
    static constexpr size_t kKept = 8;
    static std::vector<T>& pool() {
        static thread_local std::vector<T> spares;
        return spares;
    }
};

// Absent, keeping the storage (texts, lists, maps) for a later event.
template <class T>
void park(std::optional<T>& field) {
    if constexpr (std::is_trivially_destructible_v<T>) {
        field.reset();
    } else {
        SpareValues<T>::park(field);
    }
}

// Present, with the storage of an earlier value when there is one.
template <class T>
T& make_present(std::optional<T>& field) {
    if constexpr (std::is_trivially_destructible_v<T>) {
        return field ? *field : field.emplace();
    } else {
        return SpareValues<T>::present(field);
    }
}

// Fills a header map anew, its nodes (and their texts' storage) reused for
// the new names and values instead of freed and allocated again.
class HeaderMapRefill {
public:
    explicit HeaderMapRefill(HeaderMap& map) : map_(map) {
        while (!map_.empty() && spare_count_ < spares_.size()) spares_[spare_count_++] = map_.extract(map_.begin());
        map_.clear();
    }

    // The value to fill in for `name`: a name given twice keeps the value
    // filled in last.
    std::string& value_of(std::string_view name) {
        auto at = map_.lower_bound(name);
        if (at != map_.end() && at->first == name) return at->second;
        if (spare_count_ == 0) return map_.emplace_hint(at, std::string(name), std::string())->second;
        HeaderMap::node_type& node = spares_[--spare_count_];
        node.key().assign(name);
        return map_.insert(at, std::move(node))->second;
    }

private:
    HeaderMap& map_;
    std::array<HeaderMap::node_type, 8> spares_;
    size_t spare_count_ = 0;
};

}  // namespace corvane::cli
