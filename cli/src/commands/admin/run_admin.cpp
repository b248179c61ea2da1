// The bodies of the `admin` sub-commands, one per leaf of the command table:
// each takes its options and runs its command. `sign` resolves its secret and
// body here; their failures print their own message and end with status 1.
#include <iostream>

#include "command/bodies.hpp"
#include "commands/admin/commands.hpp"
#include "commands/admin/signing.hpp"

namespace corvane::cli {

namespace {

Result<void> sign(const ParsedArgs& args) {
    admin::SecretSources sources;
    sources.secret = args.secret("secret");
    sources.secret_typed_as_separate_argument = args.source("secret") == ValueSource::Separate;
    sources.file = args.get("signing-secret-file");
    sources.from_stdin = args.flag("signing-secret-stdin");

    auto secret = admin::resolve_signing_secret(sources);
    if (!secret) {
        std::cerr << secret.error().message() << '\n' << std::flush;
        return Error::already_reported(secret.error().message());
    }
    std::optional<std::string> body = args.get("body");
    if (!body) {
        if (auto file = args.get("body-file")) {
            auto read = admin::read_body_file(*file);
            if (!read) {
                secret->clear();
                std::cerr << read.error().message() << '\n' << std::flush;
                return Error::already_reported(read.error().message());
            }
            body = std::move(*read);
        }
    }
    admin::sign_admin_request(*secret, args.get("method").value_or("POST"),
                              args.get("path").value_or(""),
                              body ? std::optional<std::string_view>(*body) : std::nullopt);
    return {};
}

// Named values, not temporaries, go into the coroutine calls: g++ 12
// mishandles temporaries that live across a co_await.
std::string option_text(const CommandContext& ctx, std::string_view name) {
    return ctx.args.get(name).value_or("");
}

}  // namespace

CommandResult run_admin_status(CommandContext& ctx) {
    co_return co_await admin::print_admin_status(ctx.call_client, ctx.args.admin_url);
}

CommandResult run_admin_purge(CommandContext& ctx) {
    const std::string url = option_text(ctx, "url");
    co_return co_await admin::purge_url(ctx.call_client, ctx.args.admin_url, url);
}

CommandResult run_admin_ban(CommandContext& ctx) {
    const std::string tag = option_text(ctx, "tag");
    co_return co_await admin::ban_tag(ctx.call_client, ctx.args.admin_url, tag);
}

CommandResult run_admin_ban_list(CommandContext& ctx) {
    co_return co_await admin::list_bans(ctx.call_client, ctx.args.admin_url);
}

CommandResult run_admin_backend_list(CommandContext& ctx) {
    co_return co_await admin::list_backends(ctx.call_client, ctx.args.admin_url);
}

CommandResult run_admin_backend_health(CommandContext& ctx) {
    const std::string name = option_text(ctx, "name");
    co_return co_await admin::print_backend_health(ctx.call_client, ctx.args.admin_url, name);
}

CommandResult run_admin_dns_list(CommandContext& ctx) {
    co_return co_await admin::list_dns_backends(ctx.call_client, ctx.args.admin_url);
}

CommandResult run_admin_dns_refresh(CommandContext& ctx) {
    const std::string name = option_text(ctx, "name");
    co_return co_await admin::refresh_dns(ctx.call_client, ctx.args.admin_url, name);
}

CommandResult run_admin_cache_clear(CommandContext& ctx) {
    co_return co_await admin::clear_cache(ctx.call_client, ctx.args.admin_url,
                                          ctx.args.flag("confirm"));
}

CommandResult run_admin_config_reload(CommandContext& ctx) {
    co_return co_await admin::reload_config(ctx.call_client, ctx.args.admin_url);
}

CommandResult run_admin_snapshot(CommandContext& ctx) {
    co_return co_await admin::create_snapshot(ctx.call_client, ctx.args.admin_url);
}

CommandResult run_admin_sign(CommandContext& ctx) { co_return sign(ctx.args); }

}  // namespace corvane::cli
