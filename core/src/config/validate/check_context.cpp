#include "config/validate/check_context.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "util/core_error.hpp"
#include "util/utf8.hpp"
#include "util/wipe_guard.hpp"

namespace corvane::config {
namespace {

// Closes the descriptor and zeroes the read buffer on every way out.
struct OpenSecret {
    int fd = -1;
    std::string buffer;
    WipeOnExit<std::string> wipe_buffer{buffer};
    ~OpenSecret() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

SecretFileView read_secret_file_view(const std::filesystem::path& path) {
    SecretFileView view;
    OpenSecret file;
    // Non-blocking, so a FIFO at the path cannot hang the check.
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file.fd < 0) return view;
    struct stat st;
    if (::fstat(file.fd, &st) != 0) return view;
    view.mode = static_cast<uint32_t>(st.st_mode) & 07777;
    if (!S_ISREG(st.st_mode)) {
        view.kind = SecretFileView::Kind::NotRegular;
        return view;
    }
    view.kind = SecretFileView::Kind::Regular;
    file.buffer.resize(kSecretFileLimit + 1);
    size_t got = 0;
    while (got < file.buffer.size()) {
        ssize_t n = ::read(file.fd, file.buffer.data() + got, file.buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return view;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    std::string_view text(file.buffer.data(), got);
    if (got > kSecretFileLimit || !utf8::valid(text)) return view;
    view.contents.emplace(text);
    return view;
}

PathMetadata read_path_metadata(const std::filesystem::path& path) {
    PathMetadata meta;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        meta.lookup = err == ENOENT ? PathMetadata::Lookup::NotFound : PathMetadata::Lookup::Failed;
        meta.error = io_error_text(err);
        return meta;
    }
    meta.lookup = PathMetadata::Lookup::Found;
    meta.is_directory = S_ISDIR(st.st_mode);
    meta.mode = static_cast<uint32_t>(st.st_mode) & 07777;
    meta.uid = static_cast<uint32_t>(st.st_uid);
    meta.gid = static_cast<uint32_t>(st.st_gid);
    return meta;
}

std::optional<std::string> read_process_status() {
    // A kernel file reports no size, so it is read to its end; the text is a
    // few kilobytes, and the cap keeps an odd host from growing it unbounded.
    constexpr size_t kLimit = 1 << 20;
    std::ifstream in("/proc/self/status", std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kLimit) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return text;
}

CheckContext process_check_context() {
    CheckContext ctx;
    ctx.env = process_env;
    ctx.path_exists = [](const std::filesystem::path& p) {
        struct stat st;
        return ::stat(p.c_str(), &st) == 0;
    };
    ctx.open_secret_file = read_secret_file_view;
    ctx.open_file = tls::open_real_file;
    ctx.path_metadata = read_path_metadata;
    ctx.process_status = read_process_status;
    return ctx;
}

}  // namespace corvane::config
