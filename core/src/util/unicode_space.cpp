/*
 * Finds and trims Unicode white space in UTF-8 text. Each step decodes one character through
 * utf8::decode and tests the code point. A byte that fails to decode is never treated as space.
 */
#include "util/unicode_space.hpp"

#include "util/utf8.hpp"

namespace corvane {

bool is_unicode_whitespace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

namespace {
// Length of the white-space character starting at `pos`, or 0.
size_t space_at(std::string_view text, size_t pos) {
    char32_t cp;
    const size_t n = utf8::decode(text, pos, cp);
    // A failed decode (n == 0) is text, not space.
    return n != 0 && is_unicode_whitespace(cp) ? n : 0;
}
}  // namespace

std::string_view trim_unicode_whitespace(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t n = space_at(text, begin);
        if (n == 0) break;
        begin += n;
    }
    size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last character (at most four bytes).
        size_t start = end - 1;
        // Walks back over at most three continuation bytes, never past `begin`. For "\xC3\xA9 " it
        // first tests the space at offset 2, then steps from 1 back to 0 and decodes the letter.
        while (start > begin && end - start < 4 &&
               (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        // Cutting at `end` keeps the decoder from reading bytes that are already trimmed.
        const size_t n = space_at(text.substr(0, end), start);
        // The decoded character must end exactly at `end`. A lead byte followed by stray
        // continuation bytes stops the trim.
        if (n == 0 || start + n != end) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

bool contains_unicode_whitespace(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        if (space_at(text, pos) != 0) return true;
        char32_t cp;
        const size_t n = utf8::decode(text, pos, cp);
        // An undecodable byte is skipped one at a time, so "\xFF\xA0" is scanned as two separate
        // bytes.
        pos += n == 0 ? 1 : n;
    }
    return false;
}

}  // namespace corvane
