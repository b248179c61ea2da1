/*
 * Maps header kinds to their wire names and turns static-table indexes into Header values. The
 * kind is chosen by where the index falls in the fixed RFC order, so coders can treat static and
 * dynamic entries alike.
 */
#include "hpack/header.hpp"

#include <array>
#include <cassert>

namespace corvane::h2::hpack {

// The trailing return covers an enum value outside the listed cases.
std::string_view pseudo_name(Header::Kind kind) {
    switch (kind) {
        case Header::Kind::Field:
            return {};
        case Header::Kind::Authority:
            return ":authority";
        case Header::Kind::Method:
            return ":method";
        case Header::Kind::Scheme:
            return ":scheme";
        case Header::Kind::Path:
            return ":path";
        case Header::Kind::Protocol:
            return ":protocol";
        case Header::Kind::Status:
            return ":status";
    }
    return {};
}

// Field headers keep their own lower-case name bytes; pseudo-headers carry no name and take the
// fixed text.
std::string_view Header::name_text() const {
    return kind == Kind::Field ? name.view() : pseudo_name(kind);
}

namespace {
// Position k-1 holds HPACK index k; the kind ranges in static_header depend on this exact order.
constexpr std::array<StaticEntry, kStaticTableLen> kStatic{{
    {":authority", ""},
    {":method", "GET"},
    {":method", "POST"},
    {":path", "/"},
    {":path", "/index.html"},
    {":scheme", "http"},
    {":scheme", "https"},
    {":status", "200"},
    {":status", "204"},
    {":status", "206"},
    {":status", "304"},
    {":status", "400"},
    {":status", "404"},
    {":status", "500"},
    {"accept-charset", ""},
    {"accept-encoding", "gzip, deflate"},
    {"accept-language", ""},
    {"accept-ranges", ""},
    {"accept", ""},
    {"access-control-allow-origin", ""},
    {"age", ""},
    {"allow", ""},
    {"authorization", ""},
    {"cache-control", ""},
    {"content-disposition", ""},
    {"content-encoding", ""},
    {"content-language", ""},
    {"content-length", ""},
    {"content-location", ""},
    {"content-range", ""},
    {"content-type", ""},
    {"cookie", ""},
    {"date", ""},
    {"etag", ""},
    {"expect", ""},
    {"expires", ""},
    {"from", ""},
    {"host", ""},
    {"if-match", ""},
    {"if-modified-since", ""},
    {"if-none-match", ""},
    {"if-range", ""},
    {"if-unmodified-since", ""},
    {"last-modified", ""},
    {"link", ""},
    {"location", ""},
    {"max-forwards", ""},
    {"proxy-authenticate", ""},
    {"proxy-authorization", ""},
    {"range", ""},
    {"referer", ""},
    {"refresh", ""},
    {"retry-after", ""},
    {"server", ""},
    {"set-cookie", ""},
    {"strict-transport-security", ""},
    {"transfer-encoding", ""},
    {"user-agent", ""},
    {"vary", ""},
    {"via", ""},
    {"www-authenticate", ""},
}};
}  // namespace

const StaticEntry& static_entry(size_t index) {
    // Indexes outside 1 to 61 are checked only while assertions are enabled.
    assert(index >= 1 && index <= kStaticTableLen);
    return kStatic[index - 1];
}

Header static_header(size_t index) {
    const StaticEntry& e = static_entry(index);
    Bytes value = Bytes::from_static(e.value);
    // The ranges follow kStatic: 1 :authority, 2-3 :method, 4-5 :path, 6-7 :scheme, 8-14 :status;
    // no index yields :protocol.
    if (index == 1) return Header::pseudo(Header::Kind::Authority, value);
    if (index <= 3) return Header::pseudo(Header::Kind::Method, value);
    if (index <= 5) return Header::pseudo(Header::Kind::Path, value);
    if (index <= 7) return Header::pseudo(Header::Kind::Scheme, value);
    if (index <= 14) {
        // Every status value here is three ASCII digits, so "304" gives 3*100 + 0*10 + 4 = 304.
        auto code = static_cast<uint16_t>((e.value[0] - '0') * 100 + (e.value[1] - '0') * 10 +
                                          (e.value[2] - '0'));
        return Header::make_status(code, value);
    }
    // From 15 on every entry is a regular field; only index 16 has a non-empty value.
    return Header::field(Bytes::from_static(e.name), value);
}

}  // namespace corvane::h2::hpack
