#include "hpack/table.hpp"

#include <cstdio>
#include <cstdlib>

namespace corvane::h2::hpack {

std::variant<Header, HpackDecodeError> Table::get(size_t index) const {
    if (index == 0) return HpackDecodeError::InvalidTableIndex;
    if (index <= kStaticTableLen) return static_header(index);
    size_t pos = index - kStaticTableLen - 1;
    if (pos >= entries_.size()) return HpackDecodeError::InvalidTableIndex;
    return entries_[pos];
}

void Table::evict_oldest() {
    if (entries_.empty()) {
        // The sizes went out of step with the entries: an internal fault.
        std::fputs("Size of table != 0, but no headers left!\n", stderr);
        std::abort();
    }
    size_ -= entries_.back().size();
    entries_.pop_back();
}

void Table::insert(Header header) {
    size_t len = header.size();
    while (size_ + len > max_size_ && !entries_.empty()) evict_oldest();
    if (size_ + len > max_size_) return;
    size_ += len;
    entries_.push_front(std::move(header));
}

void Table::set_max_size(size_t size) {
    max_size_ = size;
    while (size_ > max_size_) evict_oldest();
}

}  // namespace corvane::h2::hpack
