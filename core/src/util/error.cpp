#include "util/error.hpp"

namespace corvane {

std::string Error::joined(std::string_view sep) const {
    std::string out;
    for (size_t i = 0; i < chain_.size(); ++i) {
        if (i) out += sep;
        out += chain_[i];
    }
    return out;
}

namespace {
// Appends `text`, indenting every line after the first by `indent` spaces.
void append_indented(std::string& out, const std::string& text, size_t indent) {
    for (char c : text) {
        out += c;
        if (c == '\n') out.append(indent, ' ');
    }
}
}  // namespace

std::string Error::report() const {
    if (reported_) return {};
    std::string out = "Error: " + chain_.front();
    if (chain_.size() > 1) {
        out += "\n\nCaused by:";
        const size_t causes = chain_.size() - 1;
        for (size_t i = 1; i < chain_.size(); ++i) {
            out += '\n';
            if (causes == 1) {
                out += "    ";
                append_indented(out, chain_[i], 4);
            } else {
                std::string index = std::to_string(i - 1);
                if (index.size() < 5) out.append(5 - index.size(), ' ');
                out += index;
                out += ": ";
                append_indented(out, chain_[i], 7);
            }
        }
    }
    out += '\n';
    return out;
}

}  // namespace corvane
