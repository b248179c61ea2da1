#include "commands/bundle/bundle_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "util/core_error.hpp"

namespace corvane::cli::bundle {

Result<void> write_bundle_file(const std::string& path, std::string_view bytes) {
    auto failure = [&](std::string cause) {
        return Error(std::move(cause)).context("writing bundle to " + path);
    };
    if (path.find('\0') != std::string::npos)
        return failure("file name contained an unexpected NUL byte");
    bool created = true;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    }
    if (fd < 0) return failure(io_error_text(errno));
    size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        if (created) ::unlink(path.c_str());
        return failure(io_error_text(error));
    }
    return {};
}

}  // namespace corvane::cli::bundle
