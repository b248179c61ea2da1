#pragma once
// A JSON document held compactly, to be written again as pretty JSON with the
// members of every object in ascending byte order of their keys (of a key
// given twice, the last value stays).
//
//   ReadResult<SortedJson> doc = SortedJson::parse(text);   // parse_json's errors
//   if (doc) doc->write([](std::string_view piece) { std::cout << piece; });
//
// The text `write` gives is the text of `write_json` over the value tree of
// `parse_json` with its tables so ordered, but the document costs about half
// its text's size or less to hold (sixteen bytes a value and key, plus the
// strings' texts), keeps nothing of the text it was read from, and is
// written in pieces of about a mebibyte.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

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
    // One value or key, in text order; a container's elements follow it.
    struct Node {
        // Int, UInt, Float: the value's bits. String, Key: the text's offset
        // in `texts_`. Array: the number of items; Object: of members.
        uint64_t bits = 0;
        // String, Key: the text's length. Array, Object: the index of the
        // node after the container's last element.
        uint32_t size = 0;
        Kind kind = Kind::Null;
    };
    class Builder;
    class Writer;

    std::deque<Node> nodes_;
    std::string texts_;
};

}  // namespace corvane::config
