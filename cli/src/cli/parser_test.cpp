#include "cli/parser.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cli/command_table.hpp"
#include "commands/top/top_records.hpp"

namespace corvane::cli {
namespace {

using Env = std::map<std::string, std::string, std::less<>>;

std::variant<ParsedArgs, ParseExit> parse(const std::vector<std::string>& argv,
                                          const Env& env = {}) {
    std::vector<std::string_view> views(argv.begin(), argv.end());
    EnvLookup lookup = [&env](std::string_view name) -> std::optional<std::string_view> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return std::string_view(it->second);
    };
    return parse_command_line(views, lookup);
}

// An accepted command line: the command path and the values that must be
// present (value "" for an absent name), by long name; "*name" is a secret.
struct Accepted {
    std::vector<std::string> argv;
    Env env;
    std::vector<std::string> command;
    std::map<std::string, std::optional<std::string>> expect;
};

TEST(Parser, AcceptedCommandLines) {
    const std::optional<std::string> absent;
    const std::vector<Accepted> cases = {
        {{"log"},
         {},
         {"log"},
         {{"status", absent}, {"headers", absent}, {"exclude-pass", absent}, {"format", "pretty"}}},
        {{"log", "-s", "404", "-m", "GET", "-H"},
         {},
         {"log"},
         {{"status", "404"}, {"method", "GET"}, {"headers", "true"}}},
        {{"log", "--status=+0"}, {}, {"log"}, {{"status", "0"}}},
        {{"log", "--min-duration", "250", "--format", "xml"},
         {},
         {"log"},
         {{"min-duration", "250"}, {"format", "xml"}}},
        {{"log", "-s404", "-u=/a*"}, {}, {"log"}, {{"status", "404"}, {"url", "/a*"}}},
        {{"stat", "-i", "5s", "--format", "json"},
         {},
         {"stat"},
         {{"interval", "5s"}, {"format", "json"}}},
        {{"stat"}, {}, {"stat"}, {{"interval", "1s"}, {"format", "pretty"}}},
        {{"top"}, {}, {"top"}, {{"sort", "requests"}, {"limit", "20"}}},
        {{"top", "-n", "5", "--sort", "foo"}, {}, {"top"}, {{"sort", "foo"}, {"limit", "5"}}},
        {{"top", "--limit", "18446744073709551615"},
         {},
         {"top"},
         {{"limit", "18446744073709551615"}}},
        {{"inspect", "/products/123"},
         {},
         {"inspect"},
         {{"url", "/products/123"},
          {"host", "localhost:28120"},
          {"method", "GET"},
          {"scheme", "https"}}},
        {{"inspect", "-m", "HEAD", "--scheme", "http", "--host", "localhost:8080", "/a"},
         {},
         {"inspect"},
         {{"url", "/a"}, {"method", "HEAD"}, {"scheme", "http"}, {"host", "localhost:8080"}}},
        {{"inspect", "--", "-weird"}, {}, {"inspect"}, {{"url", "-weird"}}},
        // Global options before or after the command, the environment as fallback.
        {{"admin", "status", "--admin-url", "X"}, {}, {"admin", "status"}, {{"admin-url", "X"}}},
        {{"--admin-url", "X", "admin", "status"}, {}, {"admin", "status"}, {{"admin-url", "X"}}},
        {{"--admin-url=http://a", "log"},
         {{"CORVANE_ADMIN_URL", "http://env"}},
         {"log"},
         {{"admin-url", "http://a"}}},
        {{"log"}, {{"CORVANE_ADMIN_URL", "http://env"}}, {"log"}, {{"admin-url", "http://env"}}},
        {{"log"},
         {},
         {"log"},
         {{"secret-file", "/var/run/corvane/admin.secret"}, {"admin-url", absent}}},
        {{"log"}, {{"CORVANE_SECRET_FILE", "/s"}}, {"log"}, {{"secret-file", "/s"}}},
        {{"--admin-cert", "a.pem", "--admin-key", "k.pem", "log"},
         {},
         {"log"},
         {{"admin-cert", "a.pem"}, {"admin-key", "k.pem"}}},
        {{"--admin-cert", "a.pem", "log"},
         {{"CORVANE_ADMIN_KEY", "k.pem"}},
         {"log"},
         {{"admin-key", "k.pem"}}},
        {{"--admin-token", " t ", "log"}, {}, {"log"}, {{"*admin-token", " t "}}},
        {{"--admin-token", "", "log"}, {}, {"log"}, {{"*admin-token", ""}}},
        {{"log"}, {{"CORVANE_ADMIN_TOKEN", "envtok"}}, {"log"}, {{"*admin-token", "envtok"}}},
        {{"--admin-url", "no-scheme", "log"}, {}, {"log"}, {{"admin-url", "no-scheme"}}},
        // admin
        {{"admin", "purge", "http://x/a?b"}, {}, {"admin", "purge"}, {{"url", "http://x/a?b"}}},
        {{"admin", "cache.clear"}, {}, {"admin", "cache.clear"}, {{"confirm", absent}}},
        {{"admin", "cache.clear", "--confirm"},
         {},
         {"admin", "cache.clear"},
         {{"confirm", "true"}}},
        {{"admin", "sign", "--path", "/admin/cache/clear"},
         {},
         {"admin", "sign"},
         {{"method", "POST"},
          {"path", "/admin/cache/clear"},
          {"signing-secret-stdin", absent},
          {"*secret", absent},
          {"body", absent},
          {"body-file", absent}}},
        {{"admin", "sign", "--path", "/x"},
         {{"CORVANE_SIGNING_SECRET", "wren-fox"}},
         {"admin", "sign"},
         {{"*secret", "wren-fox"}}},
        {{"admin", "sign", "--path", "/x", "--body", ""}, {}, {"admin", "sign"}, {{"body", ""}}},
        {{"admin", "sign", "--method", "get", "--path", "/x"},
         {},
         {"admin", "sign"},
         {{"method", "get"}}},
        // launch
        {{"launch", "start"},
         {},
         {"launch", "start"},
         {{"urls-file", absent}, {"sitemap", absent}, {"urls", absent}, {"auto-complete", absent}}},
        {{"launch", "start", "--urls-file", "u.txt", "--urls", "/a, /b,,/c"},
         {},
         {"launch", "start"},
         {{"urls-file", "u.txt"}, {"urls", "/a, /b,,/c"}}},
        {{"launch", "start", "--urls", "/a", "--auto-complete"},
         {},
         {"launch", "start"},
         {{"auto-complete", "true"}}},
        {{"launch", "start", "--auto-complete=false"},
         {},
         {"launch", "start"},
         {{"auto-complete", "false"}}},
        {{"launch", "abort", "--reason", "bad deploy"},
         {},
         {"launch", "abort"},
         {{"reason", "bad deploy"}}},
        {{"launch", "abort"}, {}, {"launch", "abort"}, {{"reason", absent}}},
        // configuration, completions, bundle
        {{"completions", "zsh"}, {}, {"completions"}, {{"shell", "zsh"}}},
        {{"config.show"}, {}, {"config.show"}, {{"json", absent}}},
        {{"config.show", "--json"}, {}, {"config.show"}, {{"json", "true"}}},
        {{"config.trace", "server.timeouts.connect"},
         {},
         {"config.trace"},
         {{"key", "server.timeouts.connect"}}},
        {{"support-bundle"}, {}, {"support-bundle"}, {{"out", absent}}},
        {{"support-bundle", "--out", "/tmp/b.tar.gz"},
         {},
         {"support-bundle"},
         {{"out", "/tmp/b.tar.gz"}}},
    };
    for (const Accepted& c : cases) {
        std::string label;
        for (const std::string& a : c.argv) label += a + " ";
        auto r = parse(c.argv, c.env);
        ASSERT_TRUE(std::holds_alternative<ParsedArgs>(r)) << label << std::get<ParseExit>(r).text;
        const ParsedArgs& a = std::get<ParsedArgs>(r);
        EXPECT_EQ(a.command, c.command) << label;
        for (const auto& [name, want] : c.expect) {
            if (name.front() == '*') {
                const SecretString* s = a.secret(name.substr(1));
                EXPECT_EQ(s != nullptr, want.has_value()) << label << name;
                if (s && want) {
                    EXPECT_EQ(s->view(), *want) << label << name;
                }
                EXPECT_FALSE(a.values.contains(name.substr(1)))
                    << label << "secret kept in plain values";
            } else {
                EXPECT_EQ(a.get(name), want) << label << name;
            }
        }
    }
}

TEST(Parser, ValueSourcesTellSeparateFromJoinedAndEnvironment) {
    auto r =
        parse({"admin", "sign", "--path=/x", "--secret", "s"}, {{"CORVANE_ADMIN_URL", "http://h"}});
    const ParsedArgs& a = std::get<ParsedArgs>(r);
    EXPECT_EQ(a.source("secret"), ValueSource::Separate);
    EXPECT_EQ(a.source("path"), ValueSource::Joined);
    EXPECT_EQ(a.source("admin-url"), ValueSource::Environment);
    EXPECT_EQ(a.source("method"), std::nullopt);  // a default is not given
    EXPECT_FALSE(a.given("secret-file"));
}

// Refused command lines: status 2 on standard error, with a message naming the fault.
struct Refused {
    std::vector<std::string> argv;
    Env env;
    std::string message;
};

TEST(Parser, UsageErrors) {
    const std::vector<Refused> cases = {
        {{"--admin-url", "X"}, {}, "a subcommand is required"},
        {{"config", "check"}, {}, "unrecognized subcommand 'config'"},
        {{"log", "--min_duration", "5"}, {}, "unexpected argument '--min_duration'"},
        {{"log", "--min-dur", "5"}, {}, "unexpected argument '--min-dur'"},
        {{"top", "--limit", "5", "--limit", "7"},
         {},
         "'--limit <LIMIT>' cannot be used multiple times"},
        {{"log", "-H", "-H"}, {}, "'--headers' cannot be used multiple times"},
        {{"log", "-HH"}, {}, "cannot be used multiple times"},
        {{"log", "--status", "70000"}, {}, "70000 is not in 0..=65535"},
        {{"log", "--status", "abc"}, {}, "invalid value 'abc' for '--status <STATUS>'"},
        {{"log", "--min-duration", "-5"},
         {},
         "a value is required for '--min-duration <MIN_DURATION>'"},
        {{"log", "--min-duration=-5"}, {}, "invalid value '-5'"},
        {{"log", "--min-duration", "18446744073709551616"}, {}, "too large"},
        {{"log", "--headers=yes"}, {}, "unexpected value 'yes' for '--headers'"},
        {{"log", "--url"}, {}, "a value is required for '--url <URL>'"},
        {{"top", "-n", "five"}, {}, "invalid value 'five'"},
        {{"inspect"}, {}, "required arguments were not provided:\n  <URL>"},
        {{"inspect", "/a", "/b"}, {}, "unexpected argument '/b'"},
        {{"completions"}, {}, "<SHELL>"},
        {{"completions", "tcsh"}, {}, "[possible values: bash, elvish, fish, powershell, zsh]"},
        {{"config.check", "extra"}, {}, "unexpected argument 'extra'"},
        {{"config.trace"}, {}, "<KEY>"},
        {{"admin", "purge"}, {}, "<URL>"},
        {{"admin", "bogus"}, {}, "unrecognized subcommand 'bogus'"},
        {{"admin", "--admin-url", "X"}, {}, "a subcommand is required"},
        {{"admin", "sign"}, {}, "--path <PATH>"},
        {{"admin", "sign", "--path", "/x", "--body", "x", "--body-file", "f"},
         {},
         "cannot be used with"},
        {{"admin", "sign", "--path", "/x", "--signing-secret-file", "f", "--signing-secret-stdin"},
         {},
         "cannot be used with"},
        {{"admin", "sign", "--path", "/x", "--signing-secret-file", "f"},
         {{"CORVANE_SIGNING_SECRET", "s"}},
         "cannot be used with"},
        {{"admin", "sign", "--path", "/x", "--signing-secret-stdin"},
         {{"CORVANE_SIGNING_SECRET", "s"}},
         "cannot be used with"},
        {{"admin", "status", "--reason", "x"}, {}, "unexpected argument '--reason'"},
        {{"launch", "status", "--reason", "x"}, {}, "unexpected argument '--reason'"},
        {{"launch", "start", "--auto-complete", "false", "--urls", "/a"},
         {},
         "unexpected argument 'false'"},
        {{"launch", "start", "--auto-complete=maybe"}, {}, "[possible values: true, false]"},
        {{"--admin-cert", "a.pem", "log"},
         {},
         "required arguments were not provided:\n  --admin-key <PEM>"},
        {{"--admin-key", "k.pem", "log"}, {}, "--admin-cert <PEM>"},
        {{"log"}, {{"CORVANE_ADMIN_CERT", "a.pem"}}, "--admin-key <PEM>"},
        {{"--admin-ca", "ca.pem", "--admin-insecure", "log"}, {}, "cannot be used with"},
        {{"--admin-insecure", "log"}, {{"CORVANE_ADMIN_CA", "ca.pem"}}, "cannot be used with"},
        {{"log", "--version"}, {}, "unexpected argument '--version'"},
        {{"log", "\xff"}, {}, "invalid UTF-8"},
    };
    for (const Refused& c : cases) {
        std::string label;
        for (const std::string& a : c.argv) label += a + " ";
        auto r = parse(c.argv, c.env);
        ASSERT_TRUE(std::holds_alternative<ParseExit>(r)) << label;
        const ParseExit& e = std::get<ParseExit>(r);
        EXPECT_EQ(e.status, 2) << label;
        EXPECT_TRUE(e.text.starts_with("error: ")) << label << e.text;
        EXPECT_NE(e.text.find(c.message), std::string::npos) << label << "\n" << e.text;
        EXPECT_NE(e.text.find("Usage: corvane-cli"), std::string::npos) << label;
    }
}

TEST(Parser, MistypedNamesSuggestTheClosestOne) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"stta"}, "did you mean `stat`?"},
        {{"sat"}, "did you mean `stat`?"},
        {{"config", "check"}, "did you mean `config.check`?"},
        {{"config", "show", "--json"}, "did you mean `config.show`?"},
        {{"config.chek"}, "did you mean `config.check`?"},
        {{"suport-bundle"}, "did you mean `support-bundle`?"},
        {{"admin", "cache.clr"}, "did you mean `cache.clear`?"},
        {{"launch", "strat"}, "did you mean `start`?"},
        {{"help", "lauch"}, "did you mean `launch`?"},
        {{"log", "--min_duration", "5"}, "did you mean `--min-duration`?"},
        {{"log", "--min-dur", "5"}, "did you mean `--min-duration`?"},
        {{"top", "--srot", "bytes"}, "did you mean `--sort`?"},
        {{"stat", "--admin-ulr", "http://x"}, "did you mean `--admin-url`?"},
        {{"--verison"}, "did you mean `--version`?"},
        // Nothing close: no suggestion.
        {{"admin", "bogus"}, ""},
        {{"xyz"}, ""},
        {{"admin", "status", "--reason", "x"}, ""},
    };
    for (const auto& [argv, tip] : cases) {
        const ParseExit e = std::get<ParseExit>(parse(argv));
        EXPECT_EQ(e.status, 2);
        const size_t at = e.text.find("tip: ");
        if (tip.empty()) {
            EXPECT_EQ(at, std::string::npos) << e.text;
        } else {
            EXPECT_NE(e.text.find("\n\n  tip: " + tip + "\n\nUsage: "), std::string::npos)
                << e.text;
        }
    }
}

// The values that completion offers are the ones the commands take.
TEST(Parser, CompletionValuesAreTheValuesTheCommandsTake) {
    const auto option = [](std::vector<std::string> path, std::string_view name) {
        const CommandDef* cmd = find_command(path);
        return cmd ? cmd->option(name) : nullptr;
    };
    const OptionDef* sort = option({"top"}, "sort");
    ASSERT_TRUE(sort);
    EXPECT_FALSE(completion_values(*sort).empty());
    for (std::string_view v : completion_values(*sort)) EXPECT_TRUE(parse_top_sort(v).ok()) << v;
    for (const char* cmd : {"log", "stat", "top", "inspect"}) {
        const OptionDef* format = option({cmd}, "format");
        ASSERT_TRUE(format) << cmd;
        const auto values = completion_values(*format);
        EXPECT_EQ(values.size(), 2u) << cmd;
        EXPECT_NE(std::find(values.begin(), values.end(), "json"), values.end()) << cmd;
        EXPECT_NE(std::find(values.begin(), values.end(), "pretty"), values.end()) << cmd;
    }
    // Suggested values do not narrow free text: any other text is still taken.
    EXPECT_TRUE(std::holds_alternative<ParsedArgs>(parse({"stat", "--format", "table"})));
    EXPECT_TRUE(std::holds_alternative<ParsedArgs>(parse({"top", "--sort", "LATENCY"})));
    const OptionDef* auto_complete = option({"launch", "start"}, "auto-complete");
    ASSERT_TRUE(auto_complete);
    EXPECT_EQ(completion_values(*auto_complete).size(), 2u);
}

TEST(Parser, HelpVersionAndBareCommands) {
    struct Case {
        std::vector<std::string> argv;
        int status;
        std::string starts_with;
    };
    const std::vector<Case> cases = {
        {{}, 2, "CLI tools for Corvane HTTP cache proxy\n"},
        {{"admin"}, 2, "Administration commands\n\nUsage: corvane-cli admin [OPTIONS] <COMMAND>"},
        {{"--admin-url", "X", "launch"}, 2, "Launch mode commands\n"},
        {{"--version"}, 0, "corvane-cli 1.9.0\n"},
        {{"-V"}, 0, "corvane-cli 1.9.0\n"},
        {{"--help"},
         0,
         "Corvane CLI provides real-time monitoring, administration,\nand debugging"},
        {{"stat", "-h"}, 0, "Live statistics\n\nUsage:"},
        {{"stat", "--help"},
         0,
         "Live statistics\n\nDisplay real-time cache statistics in a dashboard view.\n"},
        {{"help", "launch"},
         0,
         "Launch mode commands\n\nCoordinated cache warming with maintenance page."},
        {{"admin", "help", "purge"}, 0, "Purge cache entry by URL\n"},
        {{"help", "admin", "purge"}, 0, "Purge cache entry by URL\n"},
        {{"admin", "sign", "-h"},
         0,
         "H-10: print HMAC headers for a signed admin request\n\nUsage:"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.argv);
        ASSERT_TRUE(std::holds_alternative<ParseExit>(r));
        const ParseExit& e = std::get<ParseExit>(r);
        EXPECT_EQ(e.status, c.status);
        EXPECT_TRUE(e.text.starts_with(c.starts_with)) << e.text;
    }
    auto bad = parse({"help", "nothing"});
    EXPECT_EQ(std::get<ParseExit>(bad).status, 2);
}

TEST(Parser, HelpListsCommandsInOrderAndHidesSecretEnvironmentValues) {
    Env env = {{"CORVANE_ADMIN_TOKEN", "tok-visible?"},
               {"CORVANE_SIGNING_SECRET", "sig-visible?"},
               {"CORVANE_ADMIN_URL", "http://shown"}};
    for (const std::vector<std::string>& argv : {std::vector<std::string>{"--help"},
                                                 {"-h"},
                                                 {"admin", "sign", "--help"},
                                                 {"admin", "sign", "-h"}}) {
        const ParseExit e = std::get<ParseExit>(parse(argv, env));
        EXPECT_EQ(e.text.find("tok-visible"), std::string::npos);
        EXPECT_EQ(e.text.find("sig-visible"), std::string::npos);
        EXPECT_NE(e.text.find("CORVANE_ADMIN_TOKEN"), std::string::npos);
        EXPECT_NE(e.text.find("http://shown"), std::string::npos);
    }
    const std::string root = std::get<ParseExit>(parse({"--help"})).text;
    size_t last = 0;
    for (const char* name :
         {"  log ", "  stat ", "  top ", "  inspect ", "  admin ", "  launch ", "  completions ",
          "  config.check ", "  config.show ", "  config.trace ", "  support-bundle "}) {
        size_t at = root.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, last) << name;
        last = at;
    }
    const std::string completions = std::get<ParseExit>(parse({"completions", "--help"})).text;
    EXPECT_NE(completions.find("[possible values: bash, elvish, fish, powershell, zsh]"),
              std::string::npos);
    const std::string top = std::get<ParseExit>(parse({"top", "-h"})).text;
    EXPECT_NE(top.find("[default: requests]"), std::string::npos);
}

TEST(Parser, HelpHidesThePasswordOfAnAdminUrlFromTheEnvironment) {
    Env env = {{"CORVANE_ADMIN_URL", "http://opuser:adminpw@127.0.0.1:9000/?password=qpw"}};
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{"--help"}, {"-h"}, {"stat", "--help"}}) {
        const std::string text = std::get<ParseExit>(parse(argv, env)).text;
        EXPECT_EQ(text.find("adminpw"), std::string::npos) << text;
        EXPECT_EQ(text.find("qpw"), std::string::npos) << text;
        EXPECT_NE(
            text.find(
                "[env: "
                "CORVANE_ADMIN_URL=http://opuser:[REDACTED]@127.0.0.1:9000/?password=[REDACTED]]"),
            std::string::npos)
            << text;
    }
}

TEST(Parser, LongHelpSeparatesItsSectionsByOneBlankLine) {
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{"admin", "purge", "--help"},
          {"completions", "--help"},
          {"stat", "--help"}}) {
        const std::string text = std::get<ParseExit>(parse(argv)).text;
        EXPECT_EQ(text.find("\n\n\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\n\nOptions:\n"), std::string::npos) << text;
        EXPECT_EQ(text.back(), '\n');
        EXPECT_NE(text[text.size() - 2], '\n');
    }
}

}  // namespace
}  // namespace corvane::cli
