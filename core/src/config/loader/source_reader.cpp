#include "config/loader/source_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "util/core_error.hpp"
#include "util/utf8.hpp"

namespace corvane::config {

std::variant<std::string, std::string> read_config_source(const std::filesystem::path& path) {
    using R = std::variant<std::string, std::string>;
    // Non-blocking open, so a named pipe cannot stall the load before the
    // regular-file check on the opened descriptor refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return R(std::in_place_index<1>, io_error_text(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return R(std::in_place_index<1>, io_error_text(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return R(std::in_place_index<1>,
                 "configuration source must be a regular file: " + path_text(path));
    }
    // Refused before reading, and the read stops past the limit in case the
    // file grows meanwhile: a huge or sparse file must not exhaust memory.
    const auto too_large = [&] {
        ::close(fd);
        return R(std::in_place_index<1>,
                 "configuration file " + path_text(path) + " is larger than the limit of " +
                     std::to_string(kMaxConfigFileSize / (1024 * 1024)) + " MiB");
    };
    if (static_cast<uint64_t>(st.st_size) > kMaxConfigFileSize) return too_large();
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    while (true) {
        if (text.size() > kMaxConfigFileSize) return too_large();
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            return R(std::in_place_index<1>, io_error_text(e));
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!utf8::valid(text)) return R(std::in_place_index<1>, "stream did not contain valid UTF-8");
    return R(std::in_place_index<0>, std::move(text));
}

std::string path_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

TextKind text_kind_of(const std::filesystem::path& path) {
    const std::string ext = path_extension(path);
    return ext == "json" || ext == "jsonc" ? TextKind::Json : TextKind::Toml;
}

}  // namespace corvane::config
