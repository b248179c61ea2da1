#include "commands/bundle/system_info.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "config/loader/source_reader.hpp"
#include "util/core_error.hpp"
#include "util/utf8.hpp"

extern char** environ;

namespace corvane::cli::bundle {
namespace {

constexpr size_t kMaxUnameOutput = 64 * 1024;

// The standard output of `uname -a` (standard input empty, standard error
// dropped), or the error of starting it.
std::string uname_output() {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return "uname unavailable: " + io_error_text(errno) + "\n";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("uname"), const_cast<char*>("-a"), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "uname", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (rc != 0) {
        ::close(pipe_fds[0]);
        return "uname unavailable: " + io_error_text(rc) + "\n";
    }
    std::string out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(pipe_fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (out.size() < kMaxUnameOutput) out.append(buf, static_cast<size_t>(n));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return utf8::lossy(out);
}

}  // namespace

std::string system_info() {
    std::string text = uname_output();
    auto release = config::read_config_source("/etc/os-release");
    if (release.index() == 0) text += std::get<0>(release);
    return text;
}

}  // namespace corvane::cli::bundle
