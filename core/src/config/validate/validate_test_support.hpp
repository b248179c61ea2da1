#pragma once
// Test helpers for the checks: configurations loaded without the checks, a
// check context with fake files and environment, and a capture of the
// events the checks log.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/types/config.hpp"
#include "config/types/show_test_support.hpp"
#include "config/validate/check_context.hpp"
#include "config/validate/step.hpp"
#include "util/events.hpp"

namespace corvane::config::testing_support {

// `text` read into a `Config` without the checks (it must read).
inline Config unchecked(const std::string& text) {
    LoadResult r = load_unchecked(text);
    EXPECT_TRUE(r) << (r ? "" : r.error().display()) << "\n" << text;
    return r ? std::move(r).value() : Config{};
}

// A context with no environment, every path present unless listed in
// `missing`, and the secret file of `secret` (missing by default).
struct FakeWorld {
    std::map<std::string, std::string> env;
    std::vector<std::string> missing;
    SecretFileView::Kind secret_kind = SecretFileView::Kind::Missing;
    uint32_t secret_mode = 0600;
    std::string secret_contents;

    CheckContext context() const {
        CheckContext ctx;
        ctx.env = [this](const std::string& name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        ctx.path_exists = [this](const std::filesystem::path& p) {
            for (const std::string& m : missing)
                if (p == m) return false;
            return true;
        };
        ctx.open_secret_file = [this](const std::filesystem::path&) {
            SecretFileView v;
            v.kind = secret_kind;
            v.mode = secret_mode;
            if (secret_kind == SecretFileView::Kind::Regular) v.contents.emplace(secret_contents);
            return v;
        };
        ctx.open_file = tls::open_real_file;
        ctx.path_metadata = read_path_metadata;
        ctx.process_status = [] { return std::optional<std::string>(); };
        return ctx;
    }
};

// Collects the events raised while it lives, as "LEVEL message {name=value}".
class EventCapture {
  public:
    EventCapture() {
        lines().clear();
        events::install_sink(&record, events::Level::Warn);
    }
    ~EventCapture() { events::install_sink(nullptr, events::Level::Warn); }
    const std::vector<std::string>& events() const { return lines(); }

  private:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> v;
        return v;
    }
    static void record(const events::Event& e) {
        std::string line = std::string(events::level_name(e.level)) + " " + std::string(e.message);
        for (const events::Field& f : e.fields)
            line += " {" + std::string(f.name) + "=" + f.value + "}";
        lines().push_back(line);
    }
};

// The check's own text of a step's failure (inside "Configuration validation
// failed: "), or "" when it passed.
inline std::string failure_of(const std::optional<ConfigError>& r) {
    const std::string prefix = "Configuration validation failed: ";
    if (!r) return "";
    EXPECT_EQ(r->kind, ConfigErrorKind::Validation);
    return r->text.starts_with(prefix) ? r->text.substr(prefix.size()) : "<" + r->text + ">";
}

// `text` read without the checks after a `[server]` table with no listener
// (the least every configuration needs to read).
inline Config without_listeners(const std::string& text) {
    return unchecked("[server]\nlisteners = []\n" + text);
}

// The failure text of one step run on `text` (see `without_listeners`) in a
// fake world.
inline std::string step_failure(StepFn step, const std::string& text) {
    FakeWorld world;
    return failure_of(step(without_listeners(text), world.context()));
}

}  // namespace corvane::config::testing_support
