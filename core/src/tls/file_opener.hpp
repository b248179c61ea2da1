#pragma once
// How the certificate and key loaders reach the file system: one injected
// function that opens a file for reading, so the loaders can be tested on
// texts in memory and the checks stay free of global state.
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>

namespace corvane::tls {

struct OpenedFile {
    int open_error = 0;  // errno of an open that failed
    int read_error = 0;  // errno of a read that fails at once (a directory)
    std::unique_ptr<std::istream> stream;
};

using FileOpener = std::function<OpenedFile(const std::filesystem::path&)>;

// Opens real files (read-only, following symbolic links).
OpenedFile open_real_file(const std::filesystem::path& path);

}  // namespace corvane::tls
