#include "config/validate/admin_token.hpp"

#include <cstdio>

#include "config/types/admin.hpp"
#include "util/events.hpp"
#include "util/unicode_space.hpp"

namespace corvane::config {
namespace {

bool has_auth_token(const AdminConfig& admin) {
    return admin.auth_token && !admin.auth_token->empty();
}

std::optional<std::string> mode_refusal(const AdminConfig& admin, const SecretFileView& file) {
    if (file.kind != SecretFileView::Kind::Regular) return std::nullopt;
    if ((file.mode & 022) == 0) return std::nullopt;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", file.mode & 07777);
    return "[admin].secret_file " + admin.secret_file + " has mode " + mode +
           ": it is writable by group or others, and anyone who can write it can set the admin "
           "token. The admin "
           "API is not started with a credential another local user can replace. Fix it with "
           "`chmod 600 " +
           admin.secret_file +
           "` (and check who owns it), or set [admin].auth_token so the file is not used.";
}

}  // namespace

std::optional<std::string> check_secret_file_mode(const AdminConfig& admin,
                                                  const CheckContext& ctx) {
    if (has_auth_token(admin)) return std::nullopt;
    return mode_refusal(admin, ctx.open_secret_file(admin.secret_file));
}

std::optional<SecretString> effective_admin_token(const AdminConfig& admin,
                                                  const CheckContext& ctx) {
    if (const SecretString* held = admin.resolved_admin_token.get()) return held->clone();
    std::optional<SecretString> token;
    if (has_auth_token(admin)) {
        token = admin.auth_token->clone();
    } else {
        SecretFileView file = ctx.open_secret_file(admin.secret_file);
        if (auto refusal = mode_refusal(admin, file)) {
            events::error("corvane_core::config::types::admin", *refusal);
            return std::nullopt;
        }
        if (!file.contents) return std::nullopt;
        std::string_view trimmed = trim_unicode_whitespace(file.contents->view());
        if (trimmed.empty()) return std::nullopt;
        token.emplace(trimmed);
    }
    return admin.resolved_admin_token.fill(std::move(*token)).clone();
}

}  // namespace corvane::config
