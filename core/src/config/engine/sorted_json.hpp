#pragma once
// A JSON document held compactly, to be written again as pretty JSON with the
// members of every object in ascending byte order of their keys (of a key
// given twice, the last value stays).
//
//   ReadResult<SortedJson> doc = SortedJson::parse(text);   // parse_json's errors
//   if (doc) doc->write([](std::string_view piece) { std::cout << piece; });
//
// The text `write` gives is the text of `write_json` over the value tree of
// `parse_json` with its tables so ordered, but the document costs about its
// text's size or less to hold (each value and key a few bytes: a kind byte
// and its number or its text's place, plus the strings' texts), keeps
// nothing of the text it was read from, and is written in pieces of about a
// mebibyte.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/engine/read_error.hpp"

namespace corvane::config {

class SortedJson {
  public:
    // The text read whole, or the error of `parse_json` on it.
    static ReadResult<SortedJson> parse(std::string_view text);

    // The pretty JSON text (no final line break), in pieces.
    void write(const std::function<void(std::string_view)>& sink) const;

  private:
    enum class Kind : uint8_t { Null, False, True, Int, UInt, Float, String, Key, Array, Object };

    // The values and keys in text order, each a kind byte and what it needs:
    // Int (zigzag) and UInt a variable-length number (seven bits a byte),
    // Float its eight bytes, String and Key their text's offset in `texts_`
    // and its length as variable-length numbers, Array and Object the place
    // after their last element in five bytes (their elements follow them).
    // A number of a few digits thus costs two or three bytes, not a node of
    // sixteen. Held in blocks, so that growing never copies what is held.
    class Bytes {
      public:
        uint64_t size() const { return size_; }
        uint8_t operator[](uint64_t at) const { return blocks_[at >> kShift][at & kMask]; }
        uint8_t& operator[](uint64_t at) { return blocks_[at >> kShift][at & kMask]; }
        void push(uint8_t b) {
            if ((size_ & kMask) == 0) blocks_.push_back(std::make_unique<uint8_t[]>(kMask + 1));
            (*this)[size_++] = b;
        }

      private:
        static constexpr unsigned kShift = 18;
        static constexpr uint64_t kMask = (uint64_t(1) << kShift) - 1;
        std::vector<std::unique_ptr<uint8_t[]>> blocks_;
        uint64_t size_ = 0;
    };
    class Builder;
    class Writer;

    Bytes nodes_;
    std::string texts_;
};

}  // namespace corvane::config
