#include "cli/startup.hpp"

#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/this_coro.hpp>
#include <cstdio>
#include <exception>
#include <vector>

#include "base/kept_load.hpp"
#include "cli/admin_clients.hpp"
#include "cli/admin_token.hpp"
#include "cli/admin_url.hpp"
#include "cli/command_table.hpp"
#include "cli/dispatch.hpp"
#include "cli/output_redirect.hpp"

namespace corvane::cli {
namespace {

// Closes the `--output` file's own descriptor when the run ends; standard
// output stays redirected until the process ends.
struct OutputFile {
    std::optional<int> fd;
    ~OutputFile() {
        if (fd) ::close(*fd);
    }
};

}  // namespace

boost::asio::awaitable<Result<void>> async_main(std::span<const std::string_view> args,
                                                const EnvLookup& env,
                                                std::optional<ParseExit>& early_exit) {
    auto parsed = parse_command_line(args, env);
    if (auto* exit = std::get_if<ParseExit>(&parsed)) {
        early_exit = std::move(*exit);
        co_return Result<void>();
    }
    ParsedArgs& parsed_args = std::get<ParsedArgs>(parsed);

    OutputFile output;
    auto redirected = redirect_output(parsed_args.get("output"));
    if (!redirected) co_return std::move(redirected).error();
    output.fd = *redirected;

    auto url = resolve_admin_url(parsed_args);
    if (!url) co_return std::move(url).error();
    parsed_args.admin_url = std::move(*url);
    warn_if_plain_http(parsed_args.admin_url);
    // The configuration read to find the admin URL is kept only for the
    // commands that go on to load it.
    const CommandDef* command = find_command(parsed_args.command);
    if (!command->loads_configuration) release_kept_load();

    std::optional<SecretString> token = resolve_admin_token(parsed_args, env);
    if (auto gate = check_token_gate(*command, token.has_value()); !gate)
        co_return std::move(gate).error();

    auto executor = co_await boost::asio::this_coro::executor;
    auto clients = build_admin_clients(executor, parsed_args, token ? &*token : nullptr);
    if (!clients) co_return std::move(clients).error();
    token.reset();

    CommandContext ctx{parsed_args, *clients->call, *clients->stream, executor};
    Result<void> outcome = co_await dispatch(ctx);
    std::fflush(stdout);
    co_return outcome;
}

int cli_main(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    EnvLookup env = process_environment();

    std::optional<ParseExit> early_exit;
    Result<void> outcome;
    std::exception_ptr crashed;
    try {
        boost::asio::io_context io;
        boost::asio::co_spawn(io, async_main(args, env, early_exit),
                              [&](std::exception_ptr e, Result<void> r) {
                                  crashed = e;
                                  outcome = std::move(r);
                              });
        io.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Failed building the Runtime: %s\n", e.what());
        return 1;
    }
    std::fflush(stdout);
    if (crashed) {
        try {
            std::rethrow_exception(crashed);
        } catch (const std::exception& e) {
            outcome = Error(std::string("internal error: ") + e.what());
        } catch (...) {
            outcome = Error("internal error");
        }
    }
    if (early_exit) {
        std::FILE* stream = early_exit->status == 0 ? stdout : stderr;
        std::fwrite(early_exit->text.data(), 1, early_exit->text.size(), stream);
        std::fflush(stream);
        return early_exit->status;
    }
    if (!outcome.ok()) {
        std::string report = outcome.error().report();
        std::fwrite(report.data(), 1, report.size(), stderr);
        return 1;
    }
    return 0;
}

}  // namespace corvane::cli
