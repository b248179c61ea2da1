// `admin`: selects the sub-command's body. `sign` resolves its secret and body
// here; their failures print their own message and end with status 1.
#include <iostream>

#include "commands/admin/commands.hpp"
#include "commands/admin/signing.hpp"
#include "commands/bodies.hpp"

namespace corvane::cli {

namespace {

Result<void> run_sign(const ParsedArgs& args) {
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
    admin::sign_admin_request(*secret, args.get("method").value_or("POST"), args.get("path").value_or(""),
                              body ? std::optional<std::string_view>(*body) : std::nullopt);
    return {};
}

}  // namespace

CommandResult run_admin(CommandContext& ctx) {
    const ParsedArgs& args = ctx.args;
    const std::string sub = args.command.size() >= 2 ? args.command[1] : std::string();
    const std::string& url = args.admin_url;
    net::HttpClient& client = ctx.call_client;
    // Named values, not temporaries, go into the coroutine calls: g++ 12 mishandles
    // temporaries that live across a co_await.
    const std::string url_arg = args.get("url").value_or("");
    const std::string tag_arg = args.get("tag").value_or("");
    const std::string name_arg = args.get("name").value_or("");

    if (sub == "status") co_return co_await admin::print_admin_status(client, url);
    if (sub == "purge") co_return co_await admin::purge_url(client, url, url_arg);
    if (sub == "ban") co_return co_await admin::ban_tag(client, url, tag_arg);
    if (sub == "ban.list") co_return co_await admin::list_bans(client, url);
    if (sub == "backend.list") co_return co_await admin::list_backends(client, url);
    if (sub == "backend.health") co_return co_await admin::print_backend_health(client, url, name_arg);
    if (sub == "dns.list") co_return co_await admin::list_dns_backends(client, url);
    if (sub == "dns.refresh") co_return co_await admin::refresh_dns(client, url, name_arg);
    if (sub == "cache.clear") co_return co_await admin::clear_cache(client, url, args.flag("confirm"));
    if (sub == "config.reload") co_return co_await admin::reload_config(client, url);
    if (sub == "snapshot") co_return co_await admin::create_snapshot(client, url);
    if (sub == "sign") co_return run_sign(args);
    co_return Error("the subcommand '" + sub + "' wasn't recognized");
}

}  // namespace corvane::cli
