#include "net/whatwg/idna.hpp"

#include <unicode/uchar.h>
#include <unicode/uidna.h>

#include <optional>
#include <vector>

#include "net/whatwg/percent.hpp"
#include "util/ascii_case.hpp"

namespace corvane::net::whatwg {
namespace {

bool is_ascii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

bool has_ace_label(std::string_view domain) {
    size_t start = 0;
    for (;;) {
        const std::string_view label = domain.substr(start, domain.find('.', start) - start);
        if (label.size() >= 4 && ascii::to_lower(label[0]) == 'x' &&
            ascii::to_lower(label[1]) == 'n' && label[2] == '-' && label[3] == '-')
            return true;
        const size_t dot = domain.find('.', start);
        if (dot == domain.npos) return false;
        start = dot + 1;
    }
}

// The one UTS #46 processor, shared by all threads (ICU allows concurrent use
// of an open processor). CheckHyphens, UseSTD3ASCIIRules and VerifyDnsLength
// stay off: their errors are masked out below.
const UIDNA* processor() {
    static const UIDNA* idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* p =
            uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
                            &status);
        return U_SUCCESS(status) ? p : nullptr;
    }();
    return idna;
}

constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                    UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// The RFC 5893 conditions on one label of a Bidi domain name.
bool label_meets_bidi_rule(std::u32string_view label) {
    if (label.empty()) return true;
    auto dir = [](char32_t c) { return u_charDirection(static_cast<UChar32>(c)); };
    const UCharDirection first = dir(label[0]);
    if (first != U_LEFT_TO_RIGHT && first != U_RIGHT_TO_LEFT && first != U_RIGHT_TO_LEFT_ARABIC)
        return false;
    const bool rtl = first != U_LEFT_TO_RIGHT;
    bool has_en = false, has_an = false;
    UCharDirection last = first;
    for (char32_t c : label) {
        const UCharDirection d = dir(c);
        switch (d) {
            case U_EUROPEAN_NUMBER:
                has_en = true;
                break;
            case U_ARABIC_NUMBER:
                has_an = true;
                break;
            case U_EUROPEAN_NUMBER_SEPARATOR:
            case U_COMMON_NUMBER_SEPARATOR:
            case U_EUROPEAN_NUMBER_TERMINATOR:
            case U_OTHER_NEUTRAL:
            case U_BOUNDARY_NEUTRAL:
            case U_DIR_NON_SPACING_MARK:
                break;
            case U_LEFT_TO_RIGHT:
                if (rtl) return false;
                break;
            case U_RIGHT_TO_LEFT:
            case U_RIGHT_TO_LEFT_ARABIC:
                if (!rtl) return false;
                break;
            default:
                return false;
        }
        if (d == U_ARABIC_NUMBER && !rtl) return false;
        if (d != U_DIR_NON_SPACING_MARK) last = d;
    }
    if (rtl)
        return !(has_en && has_an) && (last == U_RIGHT_TO_LEFT || last == U_RIGHT_TO_LEFT_ARABIC ||
                                       last == U_EUROPEAN_NUMBER || last == U_ARABIC_NUMBER);
    return last == U_LEFT_TO_RIGHT || last == U_EUROPEAN_NUMBER;
}

// ICU holds every label of a Bidi domain name to the Bidi rule; the URL
// Standard leaves ASCII labels out of it (so "1.<Arabic letter>" is a host).
// Checks the Unicode form of the domain again with that exemption.
bool bidi_ok_without_ascii_labels(const UIDNA* idna, std::string_view domain) {
    std::string unicode(domain.size() * 4 + 64, '\0');
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t n = uidna_nameToUnicodeUTF8(idna, domain.data(),
                                              static_cast<int32_t>(domain.size()), unicode.data(),
                                              static_cast<int32_t>(unicode.size()), &info, &status);
    if (U_FAILURE(status)) return false;
    unicode.resize(static_cast<size_t>(n));
    std::vector<std::u32string> labels(1);
    for (char32_t c : to_code_points(unicode)) {
        if (c == '.')
            labels.emplace_back();
        else
            labels.back().push_back(c);
    }
    for (const std::u32string& label : labels) {
        bool ascii = true;
        for (char32_t c : label) ascii = ascii && c < 0x80;
        if (!ascii && !label_meets_bidi_rule(label)) return false;
    }
    return true;
}

// UTS #46 ToASCII through ICU; nullopt when it fails.
std::optional<std::string> uts46_to_ascii(std::string_view domain) {
    const UIDNA* idna = processor();
    if (!idna || domain.size() > 0x7FFFFFF) return std::nullopt;
    std::string out(domain.size() * 4 + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t n =
            uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                   out.data(), static_cast<int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
            out.resize(static_cast<size_t>(n) + 1);
            continue;
        }
        if (U_FAILURE(status)) return std::nullopt;
        const uint32_t errors = info.errors & ~kIgnoredErrors;
        if (errors == UIDNA_ERROR_BIDI ? !bidi_ok_without_ascii_labels(idna, domain) : errors != 0)
            return std::nullopt;
        out.resize(static_cast<size_t>(n));
        return out;
    }
    return std::nullopt;
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain) {
    const bool ascii = is_ascii(domain);
    std::optional<std::string> out;
    if (!ascii || has_ace_label(domain)) out = uts46_to_ascii(domain);
    // An ASCII domain that ToASCII refuses (an "xn--" label that is not valid
    // Punycode or IDNA) is still a domain: it is kept, lower-cased.
    if (!out && ascii) {
        out.emplace();
        out->reserve(domain.size());
        for (char c : domain) out->push_back(ascii::to_lower(c));
    }
    if (!out || out->empty()) return fail("domain-to-ASCII");
    return std::move(*out);
}

}  // namespace corvane::net::whatwg
