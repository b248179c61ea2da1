#include "cli/output_redirect.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/color.hpp"
#include "util/core_error.hpp"

namespace corvane::cli {
namespace {

// The non-empty components of a path ("//a/./b/" gives "a", ".", "b").
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        if (j > i) out.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

bool under(std::string_view path, std::string_view prefix) {
    if (prefix.empty() || prefix.front() != '/') return false;
    auto p = components(path);
    auto q = components(prefix);
    if (q.size() > p.size()) return false;
    for (size_t i = 0; i < q.size(); ++i)
        if (p[i] != q[i]) return false;
    return true;
}

std::optional<std::string> home_directory() {
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return std::string(pw->pw_dir);
    return std::nullopt;
}

std::optional<std::string> current_directory() {
    std::array<char, PATH_MAX> buf{};
    if (!::getcwd(buf.data(), buf.size())) return std::nullopt;
    return std::string(buf.data());
}

std::optional<std::string> canonical(const std::string& path) {
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r) return std::nullopt;
    std::string out(r);
    std::free(r);
    return out;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The path without its last component; none for the root.
std::optional<std::string> parent_of(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p == "/") return std::nullopt;
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return std::string();
    if (slash == 0) return std::string("/");
    return p.substr(0, slash);
}

Error outside(const std::string& path, const std::string& resolved) {
    return Error("Output path '" + path + "' resolves to '" + resolved +
                 "' which is outside safe directories.\nThis may indicate a symlink attack.");
}

// The location checks made on the path before it is opened.
Result<void> check_location(const std::string& p) {
    for (std::string_view c : components(p))
        if (c == "..")
            return fail("Path traversal not allowed in output path: '" + p +
                        "'\nThe path contains '..' which could escape the intended directory.");
    if (!p.empty() && p.front() == '/' && !is_safe_output_path(p))
        return fail("Output path '" + p +
                    "' is not in a safe directory.\nAllowed directories: home directory, /tmp, "
                    "/var/tmp, or "
                    "current working directory.");
    if (exists(p)) {
        if (auto c = canonical(p); c && !is_safe_output_path(*c)) return fail(outside(p, *c));
    } else if (auto parent = parent_of(p); parent && exists(*parent)) {
        if (auto c = canonical(*parent); c && !is_safe_output_path(*c))
            return fail("Output path parent '" + *parent + "' resolves to '" + *c +
                        "' which is outside safe directories.");
    }
    return {};
}

// After the open: the file held by `fd` must be the one found at the path's
// canonical form, and that form must be inside the safe directories.
Result<void> check_opened(const std::string& p, int fd) {
    struct stat held;
    if (::fstat(fd, &held) != 0) return {};
    auto c = canonical(p);
    if (!c) return {};
    struct stat named;
    if (::stat(c->c_str(), &named) != 0 || named.st_dev != held.st_dev ||
        named.st_ino != held.st_ino || !is_safe_output_path(*c))
        return fail(outside(p, *c));
    return {};
}

}  // namespace

bool is_safe_output_path(std::string_view path) {
    if (path.empty() || path.front() != '/') return true;
    for (std::string_view prefix : {"/tmp", "/var/tmp", "/private/tmp", "/private/var/tmp"})
        if (under(path, prefix)) return true;
    if (auto home = home_directory(); home && under(path, *home)) return true;
    if (auto cwd = current_directory(); cwd && under(path, *cwd)) return true;
    return false;
}

Result<std::optional<int>> redirect_output(const std::optional<std::string>& path) {
    if (!path) return std::optional<int>();
    const std::string& p = *path;
    if (auto checked = check_location(p); !checked) return std::move(checked).error();

    // A final symbolic link is not followed, and nothing is truncated before
    // the opened file has been checked.
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        int err = errno;
        return Error("Failed to create output file: " + p).caused_by(io_error_text(err));
    }
    if (auto checked = check_opened(p, fd); !checked) {
        ::close(fd);
        return std::move(checked).error();
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        int err = errno;
        ::close(fd);
        return Error("Failed to create output file: " + p).caused_by(io_error_text(err));
    }
    std::fflush(stdout);
    if (::dup2(fd, STDOUT_FILENO) < 0) {
        ::close(fd);
        return fail("Failed to redirect stdout to output file");
    }
    reset_color_decision();
    return std::optional<int>(fd);
}

}  // namespace corvane::cli
