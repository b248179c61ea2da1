#pragma once
// A text that holds a secret (admin tokens, signing secrets, JWT and HMAC keys).
// It owns its buffer and zeroes the whole capacity before the memory is
// released: on destruction, on reassignment and when the buffer grows. Copies
// are explicit (`clone`). It never prints itself.
#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// Overwrites `n` bytes in a way the optimiser cannot drop.
void secure_zero(void* p, size_t n);

// Zeroes a std::string's whole capacity, then clears it (for temporaries that
// held a secret: parse buffers, merged configuration text).
void wipe(std::string& s);

class SecretString {
  public:
    SecretString() = default;
    explicit SecretString(std::string_view text) { assign(text); }
    SecretString(const SecretString&) = delete;
    SecretString& operator=(const SecretString&) = delete;
    SecretString(SecretString&& other) noexcept;
    SecretString& operator=(SecretString&& other) noexcept;
    ~SecretString() { release(); }

    SecretString clone() const { return SecretString(view()); }
    void assign(std::string_view text);
    void append(std::string_view text);
    void clear() { release(); }

    std::string_view view() const { return {data_ ? data_ : "", size_}; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    friend bool operator==(const SecretString& a, const SecretString& b) {
        return a.view() == b.view();
    }

  private:
    void release();
    void reserve(size_t n);

    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace corvane
