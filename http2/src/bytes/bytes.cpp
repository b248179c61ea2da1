#include "bytes/bytes.hpp"

#include <cassert>
#include <cstring>

namespace corvane::h2 {

Bytes::Bytes(std::vector<uint8_t> owned) {
    if (owned.empty()) return;
    auto block = std::make_shared<const std::vector<uint8_t>>(std::move(owned));
    data_ = block->data();
    size_ = block->size();
    owner_ = std::move(block);
}

Bytes Bytes::copy_from(std::span<const uint8_t> bytes) {
    return Bytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

Bytes Bytes::copy_from(std::string_view text) {
    return copy_from(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Bytes Bytes::from_static(std::string_view text) {
    Bytes b;
    b.data_ = reinterpret_cast<const uint8_t*>(text.data());
    b.size_ = text.size();
    return b;
}

Bytes Bytes::from_shared(std::shared_ptr<const void> owner, const uint8_t* data, size_t size) {
    Bytes b;
    if (size == 0) return b;
    b.owner_ = std::move(owner);
    b.data_ = data;
    b.size_ = size;
    return b;
}

Bytes Bytes::slice(size_t offset, size_t len) const {
    assert(offset <= size_ && len <= size_ - offset);
    Bytes b;
    if (len == 0) return b;
    b.owner_ = owner_;
    b.data_ = data_ + offset;
    b.size_ = len;
    return b;
}

Bytes Bytes::split_to(size_t n) {
    Bytes front = slice(0, n);
    advance(n);
    return front;
}

void Bytes::advance(size_t n) {
    assert(n <= size_);
    data_ += n;
    size_ -= n;
    if (size_ == 0) clear();
}

void Bytes::truncate(size_t n) {
    if (n >= size_) return;
    size_ = n;
    if (size_ == 0) clear();
}

Bytes concat(const Bytes& a, const Bytes& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    std::vector<uint8_t> joined(a.size() + b.size());
    std::memcpy(joined.data(), a.data(), a.size());
    std::memcpy(joined.data() + a.size(), b.data(), b.size());
    return Bytes(std::move(joined));
}

}  // namespace corvane::h2
