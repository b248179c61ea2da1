/*
 * Parses PEM text in two ways that share one base64 decoder and the BEGIN/END markers.
 * read_pem_blocks splits a whole string into labelled blocks, keeping each block's raw text and
 * decoded DER; read_pem_identity builds a certificate chain and key from those blocks.
 * PemSectionReader::next pulls one section at a time from a stream and records its failure text
 * through fail. The reader drops sections with unknown labels, ignores text outside sections, and
 * caps the base64 it gathers at max_section_.
 */
#include "tls/pem.hpp"

#include <array>
#include <optional>

#include "util/ascii_class.hpp"

namespace corvane::tls {
namespace {

constexpr std::string_view kBegin = "-----BEGIN ";
constexpr std::string_view kEnd = "-----END ";
constexpr std::string_view kDashes = "-----";

// Returns the 6-bit value of a base64 digit, or -1 for any other character.
int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes base64 with optional padding, ignoring white space.
Result<std::string> decode_base64(std::string_view in) {
    // Each digit adds 6 bits, and a byte is emitted once 8 have gathered. For "TWE=", T(19) and
    // W(22) give 'M', then E(4) gives 'a', leaving 2 bits and one padding sign.
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    size_t padding = 0;
    for (char c : in) {
        if (ascii::is_space(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0) return fail("data after base64 padding");
        int v = base64_value(c);
        if (v < 0) return fail("invalid base64 character");
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    // Six or more leftover bits come from a lone trailing digit, as in a 5-digit input, which
    // cannot form a byte.
    if (padding > 2 || bits >= 6) return fail("invalid base64 length");
    return out;
}

// The line starting at `pos` (without its line break) and the position after it.
std::pair<std::string_view, size_t> line_at(std::string_view text, size_t pos) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(pos, end - pos);
    // Trailing CR, space and tab are trimmed, so CRLF files compare equal to LF files.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    // The next position is one past the '\n', or the text's end when there is no line break.
    return {line, nl == std::string_view::npos ? text.size() : nl + 1};
}

// The label of a "-----BEGIN x-----" / "-----END x-----" line, or nullopt.
std::optional<std::string_view> boundary_label(std::string_view line, std::string_view prefix) {
    if (line.substr(0, prefix.size()) != prefix) return std::nullopt;
    line.remove_prefix(prefix.size());
    if (line.size() < kDashes.size() || line.substr(line.size() - kDashes.size()) != kDashes)
        return std::nullopt;
    // For "-----BEGIN CERTIFICATE-----" with the BEGIN prefix, this yields "CERTIFICATE".
    return line.substr(0, line.size() - kDashes.size());
}

}  // namespace

Result<std::vector<PemBlock>> read_pem_blocks(std::string_view text) {
    std::vector<PemBlock> blocks;
    size_t pos = 0;
    while (pos < text.size()) {
        // Marks the start of the BEGIN line, so a block's text runs from there through its END
        // line's line break.
        size_t block_start = pos;
        auto [line, next] = line_at(text, pos);
        pos = next;
        // A BEGIN line may be preceded by white space on its line.
        size_t lead = 0;
        while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t')) ++lead;
        auto label = boundary_label(line.substr(lead), kBegin);
        // Lines outside a block are ignored.
        if (!label) continue;
        PemBlock block;
        block.label = std::string(*label);
        std::string body;
        bool ended = false;
        bool in_headers = true;
        while (pos < text.size()) {
            auto [inner, after] = line_at(text, pos);
            pos = after;
            if (auto end = boundary_label(inner, kEnd)) {
                // An END line must name the same label as its BEGIN line.
                if (*end != block.label)
                    return fail("END line for " + std::string(*end) + " closes a " + block.label +
                                " block");
                ended = true;
                break;
            }
            // A nested BEGIN fails the whole parse, whereas PemSectionReader restarts the section
            // instead.
            if (boundary_label(inner, kBegin))
                return fail("BEGIN line inside the " + block.label + " block");
            // Encapsulated headers ("Proc-Type: ...") come before the data.
            if (in_headers && inner.find(':') != std::string_view::npos) continue;
            // Lines with ':' are skipped only before the first data line; after that, a ':' line
            // goes into the body and fails base64 decoding.
            in_headers = false;
            body.append(inner);
        }
        if (!ended) return fail("no END line for the " + block.label + " block");
        auto der = decode_base64(body);
        if (!der)
            return fail(
                std::move(der).error().context("bad base64 data in the " + block.label + " block"));
        block.der = std::move(*der);
        // The block's own text, including its BEGIN and END lines.
        block.text = std::string(text.substr(block_start, pos - block_start));
        blocks.push_back(std::move(block));
    }
    return blocks;
}

bool is_private_key_label(std::string_view label) {
    return label == "PRIVATE KEY" || label == "RSA PRIVATE KEY" || label == "EC PRIVATE KEY";
}

bool is_known_section_label(std::string_view label) {
    // Only sections with these labels are returned by PemSectionReader::next.
    static constexpr std::array<std::string_view, 8> kLabels = {
        "CERTIFICATE",    "PUBLIC KEY", "RSA PRIVATE KEY",     "PRIVATE KEY",
        "EC PRIVATE KEY", "X509 CRL",   "CERTIFICATE REQUEST", "ECHCONFIG"};
    for (std::string_view known : kLabels)
        if (known == label) return true;
    return false;
}

namespace {

// "[45, 45, 69]": the bytes of a line, as the section reader's errors show them.
std::string byte_list(std::string_view bytes) {
    std::string out = "[";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(static_cast<unsigned char>(bytes[i]));
    }
    return out + "]";
}

std::string_view trim_ascii_space(std::string_view s) {
    // Also strips form feed and vertical tab besides ascii::is_space, at both ends.
    while (!s.empty() && (ascii::is_space(s.front()) || s.front() == '\f' || s.front() == '\v'))
        s.remove_prefix(1);
    while (!s.empty() && (ascii::is_space(s.back()) || s.back() == '\f' || s.back() == '\v'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

bool PemSectionReader::fail(std::string text) {
    // Keeps the text and returns false, so next can return fail(...) directly. A false result with
    // no stored error means a clean end of input.
    error_ = std::move(text);
    return false;
}

bool PemSectionReader::next(PemSection& out) {
    std::optional<std::string> label;
    std::string end_marker;
    std::string base64;
    std::string line;
    while (true) {
        line.clear();
        std::getline(in_, line);
        if (in_.bad()) return fail("I/O error: read failed");
        // The end of input is reached when the stream hit EOF and read nothing.
        bool at_end = in_.eof() && line.empty();
        if (at_end) break;
        // getline drops the '\n', which is restored here unless the last line had no line break.
        if (!in_.eof()) line.push_back('\n');  // the line as read, with its break
        std::string_view view(line);
        if (view.substr(0, kBegin.size()) == kBegin) {
            // Count the dashes that end the line, after blanks, CR and LF.
            size_t trailer = 0, pos = view.size();
            // Scans from the end. For "-----BEGIN CERTIFICATE-----\n", it skips the '\n', counts 5
            // dashes and leaves pos at the first of them; six dashes fail.
            for (size_t i = view.size(); i-- > 0;) {
                char c = view[i];
                if (c == '-') {
                    ++trailer;
                    pos = i;
                } else if (c == '\n' || c == '\r' || c == ' ') {
                    continue;
                } else {
                    break;
                }
            }
            if (trailer != kDashes.size() || pos < kBegin.size())
                return fail("illegal section start: " + byte_list(view));
            // A BEGIN line inside an open section restarts with the new label and drops the base64
            // gathered so far.
            label = std::string(view.substr(kBegin.size(), pos - kBegin.size()));
            end_marker = std::string(kEnd) + *label + std::string(kDashes);
            base64.clear();
            continue;
        }
        // The END marker only has to prefix the line; anything after it is ignored.
        if (label && view.substr(0, end_marker.size()) == end_marker) {
            // A section with an unknown label is discarded, and scanning continues for the next
            // one.
            if (!is_known_section_label(*label)) {
                label.reset();
                base64.clear();
                continue;
            }
            auto der = decode_base64(base64);
            if (!der) return fail("base64 decode error: " + der.error().message());
            out.label = std::move(*label);
            out.der = std::move(*der);
            return true;
        }
        if (label) {
            // Only lines inside a section are kept, trimmed at both ends.
            base64.append(trim_ascii_space(view));
            if (base64.size() > max_section_)
                return fail("PEM section exceeds maximum allowed size of 256 MB");
        }
        // A last line without a line break is processed first, then the loop ends.
        if (in_.eof()) break;
    }
    // Input that ends inside a section is an error; input that ends outside one returns false with
    // no error.
    if (label) return fail("missing section end marker: " + byte_list(end_marker));
    return false;
}

Result<PemIdentity> read_pem_identity(std::string_view text) {
    auto blocks = read_pem_blocks(text);
    // Errors from read_pem_blocks keep their text, with this context added.
    if (!blocks) return fail(std::move(blocks).error().context("Invalid identity PEM file"));
    PemIdentity id;
    bool have_key = false;
    for (auto& b : *blocks) {
        if (b.label == "CERTIFICATE") {
            id.chain.push_back(std::move(b));
        } else if (is_private_key_label(b.label)) {
            // A later key block replaces an earlier one.
            id.key = std::move(b);
            have_key = true;
        } else {
            // A block with any other label fails the whole identity.
            return fail("No valid certificate was found");
        }
    }
    // At least one certificate and one key are required.
    if (!have_key || id.chain.empty()) return fail("private key or certificate not found");
    return id;
}

}  // namespace corvane::tls
