/*
 * Manages the buffer of SecretString by hand. Every path that frees or reuses memory first calls
 * secure_zero over the whole capacity, not just the size. Growth goes through reserve, which
 * copies the old bytes into a fresh buffer before release zeroes and deletes the old one.
 */
#include "util/secret_string.hpp"

#include <cstring>
#include <utility>

namespace corvane {

void secure_zero(void* p, size_t n) { explicit_bzero(p, n); }

void wipe(std::string& s) {
    // Growing to the capacity lets the zeroing also reach bytes past the current size that longer
    // earlier contents left behind.
    s.resize(s.capacity());
    if (!s.empty()) secure_zero(s.data(), s.size());
    s.clear();
}

SecretString::SecretString(SecretString&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

SecretString& SecretString::operator=(SecretString&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void SecretString::release() {
    if (data_) {
        secure_zero(data_, capacity_);
        delete[] data_;
    }
    data_ = nullptr;
    size_ = capacity_ = 0;
}

void SecretString::reserve(size_t n) {
    if (n <= capacity_) return;
    char* fresh = new char[n];
    if (size_) std::memcpy(fresh, data_, size_);
    // release resets size_, so the length to keep is saved first.
    const size_t keep = size_;
    release();
    data_ = fresh;
    size_ = keep;
    capacity_ = n;
}

void SecretString::assign(std::string_view text) {
    // A text that fits reuses the buffer after zeroing all of it. A longer one gets a new buffer
    // of exactly its own size.
    if (text.size() > capacity_) {
        release();
        reserve(text.size());
    } else if (data_) {
        secure_zero(data_, capacity_);
    }
    if (!text.empty()) std::memcpy(data_, text.data(), text.size());
    size_ = text.size();
}

void SecretString::append(std::string_view text) {
    // Reserves twice the needed size: appending 32 bytes to a 5-byte buffer reserves 74.
    if (size_ + text.size() > capacity_) reserve((size_ + text.size()) * 2);
    if (!text.empty()) std::memcpy(data_ + size_, text.data(), text.size());
    size_ += text.size();
}

}  // namespace corvane
