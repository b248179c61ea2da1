#pragma once
// A temporary directory for tests that builds small file trees.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace corvane::config::testing_support {

class TempTree {
  public:
    TempTree() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "corvane-loader-XXXXXX").string();
        root_ = std::filesystem::canonical(::mkdtemp(tmpl.data()));
    }
    ~TempTree() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path path(std::string_view rel) const { return root_ / rel; }

    // Writes `content` to `rel`, creating parent directories.
    std::filesystem::path write(std::string_view rel, std::string_view content) const {
        const auto p = path(rel);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    std::filesystem::path mkdir(std::string_view rel) const {
        const auto p = path(rel);
        std::filesystem::create_directories(p);
        return p;
    }
    std::filesystem::path symlink(std::string_view target, std::string_view rel) const {
        const auto p = path(rel);
        std::filesystem::create_symlink(target, p);
        return p;
    }

  private:
    std::filesystem::path root_;
};

}  // namespace corvane::config::testing_support
