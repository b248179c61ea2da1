/*
 * Turns a `ReadError` into text: the message with its line and column, and the key path joined
 * into dotted form.
 */
#include "config/engine/read_error.hpp"

namespace corvane::config {

std::string ReadError::text() const {
    if (!pos.known()) return message;
    return message + " at line " + std::to_string(pos.line) + " column " +
           std::to_string(pos.column);
}

std::string ReadError::dotted_path() const {
    std::string out;
    for (const std::string& key : path) {
        if (!out.empty()) out += '.';
        out += key;
    }
    return out;
}

}  // namespace corvane::config
