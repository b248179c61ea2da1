#include "cli/admin_token.hpp"

#include <cstdio>
#include <string>

#include "base/color.hpp"
#include "util/unicode_space.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {
namespace {

char octal_digit(unsigned v) { return static_cast<char>('0' + (v & 7)); }

void print_insecure_permissions(const std::string& path, uint32_t mode) {
    unsigned bits = mode & 0777;
    std::string octal = {octal_digit(bits >> 9), octal_digit(bits >> 6), octal_digit(bits >> 3),
                         octal_digit(bits)};
    std::string text =
        paint_always("ERROR: Secret file '" + path + "' has insecure permissions " + octal + ".",
                     sgr::red) +
        "\n" + paint_always("       Group or world readable secret files are rejected.", sgr::red) +
        "\n" + paint_always("       Fix with: chmod 600 " + path, sgr::yellow) + "\n\n";
    std::fputs(text.c_str(), stderr);
}

void warn_command_line_token() {
    std::string text =
        paint_always(
            "WARNING: Admin token passed via --admin-token flag is visible in process listings.",
            sgr::yellow) +
        "\n" +
        paint_always("         Prefer using CORVANE_ADMIN_TOKEN env var or secret file instead.",
                     sgr::yellow) +
        "\n\n";
    std::fputs(text.c_str(), stderr);
}

}  // namespace

std::optional<SecretString> read_secret_file(const std::string& path) {
    // The same reading as the configuration check of the file: one open
    // descriptor, a regular file, at most 64 KiB of UTF-8.
    const config::SecretFileView file = config::read_secret_file_view(path);
    if (file.kind != config::SecretFileView::Kind::Regular || !file.contents) return std::nullopt;
    if ((file.mode & 077) != 0) {
        print_insecure_permissions(path, file.mode);
        return std::nullopt;
    }
    std::string_view token = trim_unicode_whitespace(file.contents->view());
    if (token.empty()) return std::nullopt;
    return SecretString(token);
}

std::optional<SecretString> resolve_admin_token(const ParsedArgs& args, const EnvLookup& env) {
    if (const SecretString* given = args.secret("admin-token")) {
        std::optional<std::string_view> from_env = env("CORVANE_ADMIN_TOKEN");
        if (!from_env || !utf8::valid(*from_env) || *from_env != given->view())
            warn_command_line_token();
        return given->clone();
    }
    return read_secret_file(args.get("secret-file").value_or(std::string(kDefaultSecretFile)));
}

Result<void> check_token_gate(const CommandDef& command, bool have_token) {
    if (command.changes_state && !have_token)
        return fail(
            "Auth token required for mutating commands.\nSet CORVANE_ADMIN_TOKEN, use "
            "--admin-token, or "
            "create " +
            std::string(kDefaultSecretFile));
    return {};
}

}  // namespace corvane::cli
