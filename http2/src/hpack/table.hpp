#pragma once
// The HPACK decoder's dynamic table: newest entry first, evicted from the
// back when the sum of entry sizes would pass the limit.
#include <cstddef>
#include <deque>
#include <variant>

#include "hpack/decode_error.hpp"
#include "hpack/header.hpp"

namespace corvane::h2::hpack {

class Table {
  public:
    explicit Table(size_t max_size) : max_size_(max_size) {}

    // Index 1 to 61 is the static table, 62 the newest dynamic entry. The
    // header is a copy sharing the entry's bytes.
    std::variant<Header, HpackDecodeError> get(size_t index) const;
    // Evicts until the header fits, then adds it; a header larger than the
    // limit empties the table and is not added.
    void insert(Header header);
    // Sets the limit and evicts down to it.
    void set_max_size(size_t size);

    size_t size() const { return size_; }
    size_t max_size() const { return max_size_; }
    size_t len() const { return entries_.size(); }

  private:
    void evict_oldest();

    std::deque<Header> entries_;
    size_t size_ = 0;
    size_t max_size_;
};

}  // namespace corvane::h2::hpack
