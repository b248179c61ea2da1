#include "cli/admin_token.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "commands/utils/color.hpp"
#include "util/unicode_space.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {
namespace {

char octal_digit(unsigned v) { return static_cast<char>('0' + (v & 7)); }

void print_insecure_permissions(const std::string& path, mode_t mode) {
    unsigned bits = mode & 0777;
    std::string octal = {octal_digit(bits >> 9), octal_digit(bits >> 6), octal_digit(bits >> 3), octal_digit(bits)};
    std::string text =
        paint_always("ERROR: Secret file '" + path + "' has insecure permissions " + octal + ".", sgr::red) + "\n" +
        paint_always("       Group or world readable secret files are rejected.", sgr::red) + "\n" +
        paint_always("       Fix with: chmod 600 " + path, sgr::yellow) + "\n\n";
    std::fputs(text.c_str(), stderr);
}

void warn_command_line_token() {
    std::string text =
        paint_always("WARNING: Admin token passed via --admin-token flag is visible in process listings.",
                     sgr::yellow) +
        "\n" +
        paint_always("         Prefer using CORVANE_ADMIN_TOKEN env var or secret file instead.", sgr::yellow) +
        "\n\n";
    std::fputs(text.c_str(), stderr);
}

// Closes the descriptor and zeroes the read buffer on every way out.
struct SecretFile {
    int fd = -1;
    std::string buffer;
    ~SecretFile() {
        if (fd >= 0) ::close(fd);
        wipe(buffer);
    }
};

}  // namespace

std::optional<SecretString> read_secret_file(const std::string& path) {
    SecretFile file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file.fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;

    file.buffer.resize(kSecretFileLimit + 1);
    size_t got = 0;
    while (got < file.buffer.size()) {
        ssize_t n = ::read(file.fd, file.buffer.data() + got, file.buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > kSecretFileLimit) return std::nullopt;
    std::string_view text(file.buffer.data(), got);
    if (!utf8::valid(text)) return std::nullopt;

    if ((st.st_mode & 077) != 0) {
        print_insecure_permissions(path, st.st_mode);
        return std::nullopt;
    }
    std::string_view token = trim_unicode_whitespace(text);
    if (token.empty()) return std::nullopt;
    return SecretString(token);
}

std::optional<SecretString> resolve_admin_token(const ParsedArgs& args, const EnvLookup& env) {
    if (const SecretString* given = args.secret("admin-token")) {
        std::optional<std::string_view> from_env = env("CORVANE_ADMIN_TOKEN");
        if (!from_env || !utf8::valid(*from_env) || *from_env != given->view()) warn_command_line_token();
        return given->clone();
    }
    return read_secret_file(args.get("secret-file").value_or(std::string(kDefaultSecretFile)));
}

Result<void> check_token_gate(const CommandDef& command, bool have_token) {
    if (command.changes_state && !have_token)
        return fail("Auth token required for mutating commands.\nSet CORVANE_ADMIN_TOKEN, use --admin-token, or "
                    "create " +
                    std::string(kDefaultSecretFile));
    return {};
}

}  // namespace corvane::cli
