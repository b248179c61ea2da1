// The IPv6 part of the host parser and the IPv6 serializer (RFC 5952 form:
// the longest run of two or more zero pieces compressed, lower-case hex).
#include "net/whatwg/host.hpp"
#include "util/ascii_class.hpp"

namespace corvane::net::whatwg {
namespace {

constexpr char32_t kEof = 0xFFFFFFFF;

}  // namespace

Result<std::array<uint16_t, 8>> parse_ipv6(std::u32string_view input) {
    std::array<uint16_t, 8> address{};
    int piece = 0;
    int compress = -1;
    size_t p = 0;
    auto at = [&](size_t i) { return i < input.size() ? input[i] : kEof; };
    if (at(p) == ':') {
        if (at(p + 1) != ':') return fail("IPv6-invalid-compression");
        p += 2;
        compress = ++piece;
    }
    while (at(p) != kEof) {
        if (piece == 8) return fail("IPv6-too-many-pieces");
        if (at(p) == ':') {
            if (compress >= 0) return fail("IPv6-multiple-compression");
            ++p;
            compress = ++piece;
            continue;
        }
        unsigned value = 0;
        int length = 0;
        while (length < 4 && ascii::hex_value(at(p)) >= 0) {
            value = value * 16 + static_cast<unsigned>(ascii::hex_value(at(p)));
            ++p;
            ++length;
        }
        if (at(p) == '.') {
            if (length == 0) return fail("IPv4-in-IPv6-invalid-code-point");
            p -= static_cast<size_t>(length);
            if (piece > 6) return fail("IPv4-in-IPv6-too-many-pieces");
            int numbers_seen = 0;
            while (at(p) != kEof) {
                int ipv4_piece = -1;
                if (numbers_seen > 0) {
                    if (at(p) == '.' && numbers_seen < 4)
                        ++p;
                    else
                        return fail("IPv4-in-IPv6-invalid-code-point");
                }
                if (!ascii::is_digit(at(p))) return fail("IPv4-in-IPv6-invalid-code-point");
                while (ascii::is_digit(at(p))) {
                    const int number = static_cast<int>(at(p) - '0');
                    if (ipv4_piece < 0)
                        ipv4_piece = number;
                    else if (ipv4_piece == 0)
                        return fail("IPv4-in-IPv6-invalid-code-point");
                    else
                        ipv4_piece = ipv4_piece * 10 + number;
                    if (ipv4_piece > 255) return fail("IPv4-in-IPv6-out-of-range-part");
                    ++p;
                }
                address[piece] = static_cast<uint16_t>(address[piece] * 0x100 + ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece;
            }
            if (numbers_seen != 4) return fail("IPv4-in-IPv6-too-few-parts");
            break;
        }
        if (at(p) == ':') {
            ++p;
            if (at(p) == kEof) return fail("IPv6-invalid-code-point");
        } else if (at(p) != kEof) {
            return fail("IPv6-invalid-code-point");
        }
        address[piece] = static_cast<uint16_t>(value);
        ++piece;
    }
    if (compress >= 0) {
        int swaps = piece - compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(address[piece], address[compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return fail("IPv6-too-few-pieces");
    }
    return address;
}

std::string serialize_ipv6(const std::array<uint16_t, 8>& pieces) {
    // The first longest run of at least two zero pieces.
    int compress = -1, best = 1;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && pieces[j] == 0) ++j;
        if (j - i > best) {
            best = j - i;
            compress = i;
        }
        i = j == i ? i + 1 : j;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 8; ++i) {
        if (i == compress) {
            out += i == 0 ? "::" : ":";
            i += best - 1;
            continue;
        }
        const uint16_t v = pieces[i];
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const int d = (v >> shift) & 15;
            if (d != 0 || started || shift == 0) {
                out.push_back(kHex[d]);
                started = true;
            }
        }
        if (i != 7) out.push_back(':');
    }
    return out;
}

}  // namespace corvane::net::whatwg
