#include "config/validate/check_context.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "util/utf8.hpp"

namespace corvane::config {
namespace {

// Closes the descriptor and zeroes the read buffer on every way out.
struct OpenSecret {
    int fd = -1;
    std::string buffer;
    ~OpenSecret() {
        if (fd >= 0) ::close(fd);
        wipe(buffer);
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

CheckContext process_check_context() {
    CheckContext ctx;
    ctx.env = process_env;
    ctx.path_exists = [](const std::filesystem::path& p) {
        struct stat st;
        return ::stat(p.c_str(), &st) == 0;
    };
    ctx.open_secret_file = read_secret_file_view;
    ctx.open_file = tls::open_real_file;
    return ctx;
}

}  // namespace corvane::config
