#include "commands/bundle/bundle_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "util/core_error.hpp"

namespace corvane::cli::bundle {
namespace {

// Writes all of `bytes` to `fd`; 0 or the system's error.
int write_all(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// "{dir}/.{name}.XXXXXX": a name for the temporary file beside the destination.
std::string temporary_template(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + name + ".XXXXXX";
}

}  // namespace

Result<void> write_bundle_file(const std::string& path, std::string_view bytes) {
    auto failure = [&](std::string cause) {
        return Error(std::move(cause)).context("writing bundle to " + path);
    };
    if (path.find('\0') != std::string::npos)
        return failure("file name contained an unexpected NUL byte");
    if (path.empty() || path.back() == '/')
        return failure("the path names a directory, not a file");
    // What is there now is looked at, never opened: a symbolic link is not
    // followed, and a FIFO or device is not written to.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return failure(
                "the path is a symbolic link; it is not followed (remove it or choose another "
                "path)");
        if (!S_ISREG(st.st_mode)) return failure("the path exists and is not a regular file");
    } else if (errno != ENOENT) {
        return failure(io_error_text(errno));
    }

    // The archive is written beside the destination (mode 0600) and renamed
    // into place, so the destination is never seen half written; rename
    // replaces the name itself and follows no link.
    std::string temp = temporary_template(path);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return failure(io_error_text(errno));
    int error = write_all(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return failure(io_error_text(error));
    }
    return {};
}

}  // namespace corvane::cli::bundle
