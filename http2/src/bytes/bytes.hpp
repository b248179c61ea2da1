#pragma once
// Shared, immutable byte strings: a slice of a reference-counted block.
// Slicing, splitting and copying a `Bytes` never copies the bytes, so a frame
// payload, a header-block fragment or a decoded header value can be handed
// on while the received frame's storage stays alive underneath.
//
//   Bytes frame = Bytes::copy_from(wire);
//   Bytes payload = frame.slice(9, frame.size() - 9);   // no copy
//   Bytes head = payload.split_to(5);                    // payload now starts after it
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::h2 {

class Bytes {
  public:
    Bytes() = default;
    // Takes the vector's storage over (no copy).
    explicit Bytes(std::vector<uint8_t> owned);
    static Bytes copy_from(std::span<const uint8_t> bytes);
    static Bytes copy_from(std::string_view text);
    // A view of bytes that outlive every copy of the result (literals).
    static Bytes from_static(std::string_view text);
    // A view of `size` bytes at `data`, kept alive by `owner`.
    static Bytes from_shared(std::shared_ptr<const void> owner, const uint8_t* data, size_t size);

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t operator[](size_t i) const { return data_[i]; }
    std::span<const uint8_t> span() const { return {data_, size_}; }
    std::string_view view() const { return {reinterpret_cast<const char*>(data_), size_}; }
    std::string to_string() const { return std::string(view()); }

    // The bytes [offset, offset + len), sharing the storage.
    Bytes slice(size_t offset, size_t len) const;
    // Removes and returns the first n bytes.
    Bytes split_to(size_t n);
    // Drops the first n bytes.
    void advance(size_t n);
    // Keeps the first n bytes.
    void truncate(size_t n);
    void clear() { *this = Bytes(); }

    friend bool operator==(const Bytes& a, const Bytes& b) { return a.view() == b.view(); }
    friend bool operator==(const Bytes& a, std::string_view b) { return a.view() == b; }

  private:
    std::shared_ptr<const void> owner_;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// A byte string joined from `a` and `b`; shares `b` when `a` is empty.
Bytes concat(const Bytes& a, const Bytes& b);

}  // namespace corvane::h2
