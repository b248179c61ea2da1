/*
 * Opens files for the certificate and key loaders with POSIX open and wraps the descriptor in an
 * istream built on libstdc++'s stdio_filebuf. A failed open stores errno in open_error. A
 * directory stores EISDIR in read_error and closes the descriptor. Otherwise the stream owns the
 * descriptor.
 */
#include "tls/file_opener.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ext/stdio_filebuf.h>

namespace corvane::tls {
namespace {

// A stream over an open descriptor (closed with the stream), read through an
// 8 KiB buffer.
class DescriptorStream : public std::istream {
  public:
    // The base is constructed before buf_ exists, so it starts with no buffer and rdbuf attaches
    // buf_ afterwards.
    explicit DescriptorStream(int fd) : std::istream(nullptr), buf_(fd, std::ios::in, 8192) {
        rdbuf(&buf_);
    }

  private:
    __gnu_cxx::stdio_filebuf<char> buf_;
};

}  // namespace

OpenedFile open_real_file(const std::filesystem::path& path) {
    OpenedFile opened;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        opened.open_error = errno;
        return opened;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        opened.read_error = EISDIR;
        ::close(fd);
        return opened;
    }
    opened.stream = std::make_unique<DescriptorStream>(fd);
    return opened;
}

}  // namespace corvane::tls
