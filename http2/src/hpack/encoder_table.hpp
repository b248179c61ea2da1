#pragma once
// The HPACK encoder's view of the dynamic table: newest entry first (HPACK
// index 62), with an index from each name to its entries so that a lookup
// costs one hash probe. Entries are numbered by insertion, so adding one at
// the front renumbers nothing.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "hpack/header.hpp"

namespace corvane::h2::hpack {

class EncoderTable {
  public:
    explicit EncoderTable(size_t max_size) : max_size_(max_size) {}

    // The HPACK index (62 + position) of an entry of the same name and value,
    // visiting same-name entries from the oldest to the newest.
    std::optional<size_t> find_value(const Header& h) const;
    // The HPACK index of the newest entry with this name.
    std::optional<size_t> newest_with_name(const Header& h) const;

    // Evicts until `h` fits, then adds it at the front.
    void insert(Header h);
    // Sets the limit; 0 drops everything.
    void resize(size_t size);

    size_t size() const { return size_; }
    size_t max_size() const { return max_size_; }
    size_t len() const { return entries_.size(); }

  private:
    static constexpr uint64_t kNone = UINT64_MAX;
    struct Entry {
        Header header;
        uint64_t next_same_name = kNone;  // insertion number of the next newer entry of this name
    };
    struct NameSlot {
        uint64_t oldest;
        uint64_t newest;
    };
    // A name's identity: pseudo-headers by their colon name, fields by their bytes.
    static std::string_view key(const Header& h) { return h.name_text(); }
    const Entry& by_number(uint64_t n) const { return entries_[inserted_ - 1 - n]; }
    size_t index_of(uint64_t n) const { return 62 + (inserted_ - 1 - n); }
    void evict();

    std::deque<Entry> entries_;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, NameSlot, NameHash, std::equal_to<>> names_;
    uint64_t inserted_ = 0;
    size_t size_ = 0;
    size_t max_size_;
};

}  // namespace corvane::h2::hpack
