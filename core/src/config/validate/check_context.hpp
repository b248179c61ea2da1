#pragma once
// What the configuration checks may ask of the world outside the loaded
// configuration: environment variables and files. Each check takes this
// context instead of calling the system, so tests hand it a fake.
//
//   CheckContext ctx = process_check_context();
//   ctx.env("CORVANE_ALLOW_INSECURE_TLS");   // nullopt when unset
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tls/file_opener.hpp"
#include "util/env_lookup.hpp"
#include "util/secret_string.hpp"

namespace corvane::config {

struct Finding;

// The largest secret file that is read.
inline constexpr size_t kSecretFileLimit = 64 * 1024;

// The admin secret file as one open descriptor shows it: its kind and
// permission bits, and for a regular file its contents (at most
// kSecretFileLimit bytes; nullopt when unreadable, larger or not UTF-8).
struct SecretFileView {
    enum class Kind { Missing, NotRegular, Regular };
    Kind kind = Kind::Missing;
    uint32_t mode = 0;  // the low twelve bits
    std::optional<SecretString> contents;
};

// A path's metadata as a lookup that follows symbolic links gives it.
struct PathMetadata {
    enum class Lookup { Found, NotFound, Failed };
    Lookup lookup = Lookup::NotFound;
    bool is_directory = false;
    uint32_t mode = 0;  // the low twelve bits
    uint32_t uid = 0;
    uint32_t gid = 0;
    std::string error;  // Failed: the system's error text
};

struct CheckContext {
    EnvLookup env;
    // Whether the metadata of a path can be read (following symbolic links).
    std::function<bool(const std::filesystem::path&)> path_exists;
    // Opens the secret file once and reads it from the same descriptor.
    std::function<SecretFileView(const std::filesystem::path&)> open_secret_file;
    // Opens a PEM file for the certificate and key loaders.
    tls::FileOpener open_file;
    // The metadata of a path, or why it could not be looked up.
    std::function<PathMetadata(const std::filesystem::path&)> path_metadata;
    // The process status text ("/proc/self/status"); nullopt where the host
    // has none or it cannot be read.
    std::function<std::optional<std::string>()> process_status;
    // When set, receives the advisory findings of step 41 as it logs them.
    std::vector<Finding>* findings = nullptr;
};

// The process's environment and the real file system.
CheckContext process_check_context();

// The secret file read for real (used by `process_check_context`).
SecretFileView read_secret_file_view(const std::filesystem::path& path);

// The real lookups behind `path_metadata` and `process_status`.
PathMetadata read_path_metadata(const std::filesystem::path& path);
std::optional<std::string> read_process_status();

}  // namespace corvane::config
