#pragma once
// The parsed command line. The declarative command table fills it: the path
// of the chosen command, and every option or positional value by its long name
// (without dashes), with environment fallbacks and defaults applied.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/secret_string.hpp"

namespace corvane::cli {

// Where a value that counts as given came from.
enum class ValueSource {
    Joined,       // "--name=value", "-nVALUE", "-n=VALUE", or a flag
    Separate,     // "--name value", "-n value", or a positional argument
    Environment,  // the option's environment variable
};

struct ParsedArgs {
    ParsedArgs() = default;
    ParsedArgs(ParsedArgs&&) = default;
    ParsedArgs& operator=(ParsedArgs&&) = default;

    // The chosen command, e.g. {"log"} or {"admin", "purge"}.
    std::vector<std::string> command;

    // Values by long name ("admin-url", "limit", "url", ...). A flag that is set
    // holds one value "true". Numbers are kept in plain decimal form (no "+",
    // no leading zeros). Values from defaults are kept apart so that `given`
    // can tell them from what the user wrote or the environment set.
    std::map<std::string, std::vector<std::string>, std::less<>> values;
    std::map<std::string, std::vector<std::string>, std::less<>> defaults;

    // Secret values (the admin token "admin-token", the signing secret
    // "secret"): held only here, never in `values`; read them with `secret`.
    std::map<std::string, SecretString, std::less<>> secrets;

    // How each given value was written.
    std::map<std::string, ValueSource, std::less<>> sources;

    // The resolved admin URL, written by start-up before dispatch.
    std::string admin_url;

    bool given(std::string_view name) const {
        return values.find(name) != values.end() || secrets.find(name) != secrets.end();
    }
    bool flag(std::string_view name) const { return given(name); }
    // The value given, else the default, else nullopt. Secrets are not served here.
    std::optional<std::string> get(std::string_view name) const {
        if (auto it = values.find(name); it != values.end() && !it->second.empty())
            return it->second.back();
        if (auto it = defaults.find(name); it != defaults.end() && !it->second.empty())
            return it->second.back();
        return std::nullopt;
    }
    std::vector<std::string> all(std::string_view name) const {
        if (auto it = values.find(name); it != values.end()) return it->second;
        if (auto it = defaults.find(name); it != defaults.end()) return it->second;
        return {};
    }
    // A secret value, or nullptr when it was not given.
    const SecretString* secret(std::string_view name) const {
        auto it = secrets.find(name);
        return it == secrets.end() ? nullptr : &it->second;
    }
    std::optional<ValueSource> source(std::string_view name) const {
        auto it = sources.find(name);
        if (it == sources.end()) return std::nullopt;
        return it->second;
    }
    bool is(std::string_view a) const { return command.size() == 1 && command[0] == a; }
    bool is(std::string_view a, std::string_view b) const {
        return command.size() == 2 && command[0] == a && command[1] == b;
    }
};

}  // namespace corvane::cli
