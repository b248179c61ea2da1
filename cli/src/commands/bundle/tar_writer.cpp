#include "commands/bundle/tar_writer.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace corvane::cli::bundle {
namespace {

constexpr size_t kBlock = 512;
constexpr size_t kNameSize = 100;
constexpr uint64_t kMaxSize = 077777777777ull;  // eleven octal digits

using Block = std::array<char, kBlock>;

// `value` as octal digits filling the field but its last byte, which stays NUL.
void octal(Block& h, size_t offset, size_t width, uint64_t value) {
    for (size_t i = width - 1; i-- > 0;) {
        h[offset + i] = char('0' + (value & 7));
        value >>= 3;
    }
}

Block header(std::string_view name, char type, uint64_t size, uint64_t mtime, bool owner) {
    Block h{};
    std::memcpy(h.data(), name.data(), std::min(name.size(), kNameSize));
    octal(h, 100, 8, 0644);
    if (owner) {  // the long-name entry says 0; members leave the fields blank
        octal(h, 108, 8, 0);
        octal(h, 116, 8, 0);
    }
    octal(h, 124, 12, size);
    octal(h, 136, 12, mtime);
    h[156] = type;
    std::memcpy(h.data() + 257, "ustar  ", 8);  // GNU magic and version
    std::memset(h.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (char c : h) sum += static_cast<unsigned char>(c);
    octal(h, 148, 8, sum);
    return h;
}

void append_data(std::string& out, std::string_view data) {
    out.append(data);
    out.append((kBlock - data.size() % kBlock) % kBlock, '\0');
}

}  // namespace

Result<void> TarWriter::add(std::string_view name, std::string_view data, uint64_t mtime) {
    if (data.size() > kMaxSize)
        return fail("archive member " + std::string(name) + " is too large");
    if (name.size() > kNameSize) {
        std::string long_name(name);
        long_name.push_back('\0');
        const Block link = header("././@LongLink", 'L', long_name.size(), 0, true);
        out_.append(link.data(), kBlock);
        append_data(out_, long_name);
    }
    const Block h = header(name, '0', data.size(), mtime, false);
    out_.append(h.data(), kBlock);
    append_data(out_, data);
    return {};
}

std::string TarWriter::finish() && {
    out_.append(2 * kBlock, '\0');
    return std::move(out_);
}

}  // namespace corvane::cli::bundle
