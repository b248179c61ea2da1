#pragma once
// Keeping the storage of a reused record's optional texts, lists and maps
// from one event to the next, so that reading a stream of events allocates
// next to nothing.
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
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

// A field the event lacks: an optional one absent (its storage kept), any
// other its default.
template <class T>
void reset_field(T& field) {
    field = T{};
}
template <class T>
void reset_field(std::optional<T>& field) {
    park(field);
}

// Fills a header map anew in place: a name the map held already gets its
// new value over the old one (a stream repeats its header names from one
// event to the next), a new name is added, and the names not filled in
// again are dropped when the refill ends.
class HeaderMapRefill {
  public:
    explicit HeaderMapRefill(HeaderMap& map) : map_(map) {
        if (map_.size() > kTracked) map_.clear();
        stale_ = map_.size();
    }
    ~HeaderMapRefill() {
        if (stale_ != 0) drop_stale(map_.end());
    }
    HeaderMapRefill(const HeaderMapRefill&) = delete;
    HeaderMapRefill& operator=(const HeaderMapRefill&) = delete;

    // The value to fill in for `name`: a name given twice keeps the value
    // filled in last.
    std::string& value_of(std::string_view name) {
        auto at = find(name);
        if (at == map_.end()) {
            at = map_.emplace(std::string(name), std::string()).first;
            if (stale_ != 0) remember(at);
        } else if (stale_ != 0 && !filled(at)) {
            --stale_;
            remember(at);
        }
        return at->second;
    }

  private:
    static constexpr size_t kTracked = 8;

    // The entry of `name`, or the end. The map holds a few names at most
    // (see the constructor): walked in order, most differ in length.
    HeaderMap::iterator find(std::string_view name) {
        for (auto at = map_.begin(); at != map_.end(); ++at) {
            const std::string& known = at->first;
            if (known.size() == name.size() &&
                std::memcmp(known.data(), name.data(), name.size()) == 0)
                return at;
        }
        return map_.end();
    }

    bool filled(HeaderMap::iterator at) const {
        for (size_t i = 0; i < filled_count_; ++i) {
            if (filled_[i] == at) return true;
        }
        return false;
    }

    // Tracks `at` as filled in; with no room left, drops the stale names
    // now (all others are known) and stops tracking.
    void remember(HeaderMap::iterator at) {
        if (filled_count_ < kTracked) {
            filled_[filled_count_++] = at;
        } else {
            drop_stale(at);
        }
    }

    // Erases every entry neither filled in nor `keep`.
    void drop_stale(HeaderMap::iterator keep) {
        for (auto at = map_.begin(); at != map_.end();) {
            at = at == keep || filled(at) ? std::next(at) : map_.erase(at);
        }
        stale_ = 0;
    }

    HeaderMap& map_;
    size_t stale_ = 0;  // entries of the last event not filled in again yet
    std::array<HeaderMap::iterator, kTracked> filled_{};
    size_t filled_count_ = 0;
};

}  // namespace corvane::cli
