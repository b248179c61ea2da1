#include "config/validate/reflect_state_dir.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/value.hpp"
#include "config/types/config.hpp"
#include "config/validate/status_ids.hpp"

namespace corvane::config {
namespace {

namespace fs = std::filesystem;

// The directory that holds `path`: its parent, or "." when it has none.
// Trailing separators do not count as a last, empty component.
fs::path holding_directory(const fs::path& path) {
    std::string text = path.native();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    const fs::path trimmed(text);
    if (trimmed == trimmed.root_path()) return ".";  // "/" has no parent
    fs::path parent = trimmed.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

std::string mode_text(uint32_t mode) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%o", mode & 07777);
    return buffer;
}

// The effective user and group and the supplementary groups of this process,
// when its status text gives them.
struct Identity {
    uint32_t uid;
    uint32_t gid;
    std::vector<uint32_t> groups;
};

std::optional<Identity> process_identity(const CheckContext& ctx) {
    const std::optional<std::string> status = ctx.process_status();
    if (!status) return std::nullopt;
    const auto uids = read_status_ids(*status, "Uid:");
    const auto gids = read_status_ids(*status, "Gid:");
    if (!uids || !gids || uids->size() < 2 || gids->size() < 2) return std::nullopt;
    return Identity{(*uids)[1], (*gids)[1],
                    read_status_ids(*status, "Groups:").value_or(std::vector<uint32_t>{})};
}

// Creating a file in `dir` takes both write and search permission in the
// class of users this process falls into.
std::optional<std::string> write_problem(const fs::path& dir, const PathMetadata& meta,
                                         const CheckContext& ctx) {
    const std::optional<Identity> id = process_identity(ctx);
    if (!id) {
        if (meta.mode & 0222) return std::nullopt;
        return render_template("{} has no write permission (mode {})",
                               {path_text(dir), mode_text(meta.mode)});
    }
    if (id->uid == 0) return std::nullopt;
    uint32_t needed = 0003;
    if (id->uid == meta.uid) {
        needed = 0300;
    } else if (id->gid == meta.gid || std::ranges::find(id->groups, meta.gid) != id->groups.end()) {
        needed = 0030;
    }
    if ((meta.mode & needed) == needed) return std::nullopt;
    return render_template("{} is not writable by uid {} (owner {}:{}, mode {})",
                           {path_text(dir), std::to_string(id->uid), std::to_string(meta.uid),
                            std::to_string(meta.gid), mode_text(meta.mode)});
}

std::optional<std::string> state_file_problem(const fs::path& state_file, const CheckContext& ctx) {
    const PathMetadata file = ctx.path_metadata(state_file);
    if (file.lookup == PathMetadata::Lookup::Found && file.is_directory)
        return path_text(state_file) + " is a directory";
    // The nearest existing ancestor decides: the proxy creates what is missing below it.
    fs::path dir = holding_directory(state_file);
    for (;;) {
        const PathMetadata meta = ctx.path_metadata(dir);
        if (meta.lookup == PathMetadata::Lookup::Found) {
            if (!meta.is_directory) return path_text(dir) + " is not a directory";
            return write_problem(dir, meta, ctx);
        }
        const fs::path up = holding_directory(dir);
        // Not even "." (or "/") exists: the walk ends at it.
        if (meta.lookup == PathMetadata::Lookup::Failed || up == dir)
            return render_template("cannot inspect {}: {}", {path_text(dir), meta.error});
        dir = up;
    }
}

}  // namespace

StepResult check_reflect_state_dir(const Config& config, const CheckContext& ctx) {
    const ReflectConfig& reflect = config.cache.reflect;
    if (!reflect.enabled || !reflect.persist) return std::nullopt;
    if (std::optional<std::string> problem = state_file_problem(reflect.state_file, ctx)) {
        log_validation_warning(
            "[cache.reflect].state_file is not writable — enabling reflect will be refused, and no "
            "deferred purge "
            "could be durably acknowledged. Create the directory and grant the service user write "
            "access.",
            {{"error", *problem}, {"path", quote_debug(path_text(reflect.state_file))}});
    }
    return std::nullopt;
}

}  // namespace corvane::config
