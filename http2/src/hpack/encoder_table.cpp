/*
 * Each name's entries form a chain of insertion numbers, oldest to newest, linked through
 * next_same_name; positions and HPACK indexes are computed from the running count inserted_ and
 * never stored.
 */
#include "hpack/encoder_table.hpp"

namespace corvane::h2::hpack {

std::optional<size_t> EncoderTable::find_value(const Header& h) const {
    auto it = names_.find(key(h));
    if (it == names_.end()) return std::nullopt;
    for (uint64_t n = it->second.oldest; n != kNone; n = by_number(n).next_same_name) {
        if (by_number(n).header.value == h.value) return index_of(n);
    }
    return std::nullopt;
}

std::optional<size_t> EncoderTable::newest_with_name(const Header& h) const {
    auto it = names_.find(key(h));
    if (it == names_.end()) return std::nullopt;
    return index_of(it->second.newest);
}

void EncoderTable::evict() {
    const Entry& oldest = entries_.back();
    size_ -= oldest.header.size();
    // With 5 inserted and 3 left, the back entry is number 2.
    uint64_t number = inserted_ - entries_.size();
    auto it = names_.find(key(oldest.header));
    if (it != names_.end() && it->second.oldest == number) {
        if (oldest.next_same_name == kNone) {
            names_.erase(it);
        } else {
            it->second.oldest = oldest.next_same_name;
        }
    }
    entries_.pop_back();
}

void EncoderTable::insert(Header h) {
    size_t len = h.size();
    while (size_ + len > max_size_ && !entries_.empty()) evict();
    // A header larger than the whole limit empties the table and is not added.
    if (size_ + len > max_size_) return;
    size_ += len;
    uint64_t number = inserted_++;
    // Copied before h is moved, since key(h) views h's own bytes.
    std::string name(key(h));
    entries_.push_front(Entry{std::move(h), kNone});
    auto [it, added] = names_.try_emplace(std::move(name), NameSlot{number, number});
    if (!added) {
        // inserted_ already counts the new entry, so the old newest, number 3 with inserted_ at 5,
        // sits at position 1.
        entries_[inserted_ - 1 - it->second.newest].next_same_name = number;
        it->second.newest = number;
    }
}

void EncoderTable::resize(size_t size) {
    max_size_ = size;
    if (size == 0) {
        entries_.clear();
        names_.clear();
        size_ = 0;
        // Numbering can restart because no entry remains.
        inserted_ = 0;
        return;
    }
    while (size_ > max_size_) evict();
}

}  // namespace corvane::h2::hpack
