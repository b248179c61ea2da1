// Step 28: the reflect state file's directory, and the process identity it
// is judged against.
#include "config/validate/reflect_state_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "config/validate/status_ids.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;

using Ids = std::optional<std::vector<uint32_t>>;

TEST(StatusIds, ReadsTheFirstLineThatStartsWithTheKey) {
    const std::string status =
        "Name:\tcorvane\nUmask:\t0022\nUid:\t1000\t1001\t1002\t1003\nGid:\t100\t101\t102\t103\n"
        "Groups:\t4 24 27 \nUid:\t7\t7\t7\t7\n";
    struct Case {
        std::string text;
        std::string key;
        Ids ids;
    };
    const Case cases[] = {
        {status, "Uid:", std::vector<uint32_t>{1000, 1001, 1002, 1003}},
        {status, "Gid:", std::vector<uint32_t>{100, 101, 102, 103}},
        {status, "Groups:", std::vector<uint32_t>{4, 24, 27}},
        {"Groups:\n", "Groups:", std::vector<uint32_t>{}},
        {"Groups:", "Groups:", std::vector<uint32_t>{}},
        {status, "Pid:", std::nullopt},
        {"", "Uid:", std::nullopt},
        // Only at the start of a line, and the key as given.
        {" Uid:\t1\t1\nXUid:\t2\t2\n", "Uid:", std::nullopt},
        {"uid:\t1\t1\n", "Uid:", std::nullopt},
        // Tokens that are not unsigned 32-bit decimal numbers are skipped.
        {"Uid:\t5 x -1 +6 4294967296 4294967295 0x10 7a 8\n",
         "Uid:", std::vector<uint32_t>{5, 4294967295u, 8}},
        {"Uid:12 13\r\n", "Uid:", std::vector<uint32_t>{12, 13}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_status_ids(c.text, c.key), c.ids) << c.text << " / " << c.key;
}

const std::string kWarning =
    "WARN [cache.reflect].state_file is not writable — enabling reflect will be refused, and no "
    "deferred purge could "
    "be durably acknowledged. Create the directory and grant the service user write access.";

std::string warning(const std::string& error, const std::string& path) {
    return kWarning + " {error=" + error + "} {path=\"" + path + "\"}";
}

std::string reflect_on(const std::string& state_file, const std::string& extra = "") {
    return "[cache.reflect]\nenabled = true\nstate_file = \"" + state_file + "\"\n" + extra;
}

std::string status_of(uint32_t uid, uint32_t gid, const std::string& groups = "") {
    const std::string u = std::to_string(uid), g = std::to_string(gid);
    return "Uid:\t" + u + "\t" + u + "\t" + u + "\t" + u + "\nGid:\t" + g + "\t" + g + "\t" + g +
           "\t" + g + "\n" + groups;
}

// The events of one run of the check.
std::vector<std::string> run_check(const std::string& text, const CheckContext& ctx) {
    Config config = unchecked("[[server.listeners]]\naddress = \"127.0.0.1:8080\"\n" + text);
    EventCapture capture;
    EXPECT_FALSE(check_reflect_state_dir(config, ctx)) << text;
    return capture.events();
}

// A world of fake metadata: every lookup is recorded; paths not listed are
// not found.
struct FakeFiles {
    std::map<std::string, PathMetadata> paths;
    std::optional<std::string> status;
    mutable std::vector<std::string> lookups;
    FakeWorld world;

    CheckContext context() const {
        CheckContext ctx = world.context();
        ctx.path_metadata = [this](const fs::path& p) {
            lookups.push_back(p.string());
            auto it = paths.find(p.string());
            if (it != paths.end()) return it->second;
            return PathMetadata{PathMetadata::Lookup::NotFound,          false, 0, 0, 0,
                                "No such file or directory (os error 2)"};
        };
        ctx.process_status = [this] { return status; };
        return ctx;
    }
};

PathMetadata dir(uint32_t mode, uint32_t uid = 500, uint32_t gid = 600) {
    return {PathMetadata::Lookup::Found, true, mode, uid, gid, ""};
}

TEST(ReflectStateDirCheck, PermissionClassesAndTheFallback) {
    struct Case {
        std::string label;
        std::optional<std::string> status;
        PathMetadata meta;
        std::string error;  // "" when the directory passes
    };
    const std::string s5 = "/srv/r is not writable by uid ";
    const Case cases[] = {
        {"root passes whatever the mode", status_of(0, 0), dir(0), ""},
        {"owner needs w and x", status_of(500, 1), dir(0555), s5 + "500 (owner 500:600, mode 555)"},
        {"owner without x", status_of(500, 1), dir(0677), s5 + "500 (owner 500:600, mode 677)"},
        {"owner with wx", status_of(500, 1), dir(0300), ""},
        {"owner bits only for the owner", status_of(500, 600), dir(0577),
         s5 + "500 (owner 500:600, mode 577)"},
        {"effective group", status_of(7, 600), dir(0730), ""},
        {"effective group without w", status_of(7, 600), dir(0757),
         s5 + "7 (owner 500:600, mode 757)"},
        {"supplementary group", status_of(7, 8, "Groups:\t1 600\n"), dir(0030), ""},
        {"other users", status_of(7, 8, "Groups:\t1\n"), dir(01775),
         s5 + "7 (owner 500:600, mode 1775)"},
        {"other users with wx", status_of(7, 8), dir(01777), ""},
        {"effective, not real, IDs count", std::string("Uid:\t0\t500\nGid:\t0\t1\n"), dir(0555),
         s5 + "500 (owner 500:600, mode 555)"},
        // No usable identity: any write bit passes.
        {"no status, 555", std::nullopt, dir(0555), "/srv/r has no write permission (mode 555)"},
        {"no status, 0", std::nullopt, dir(0), "/srv/r has no write permission (mode 0)"},
        {"no status, 755 of another user", std::nullopt, dir(0755, 1, 1), ""},
        {"no status, 4002", std::nullopt, dir(04002), ""},
        {"one uid only", std::string("Uid:\t0\nGid:\t0\t0\n"), dir(0555),
         "/srv/r has no write permission (mode 555)"},
        {"no Gid line", std::string("Uid:\t0\t0\n"), dir(0555),
         "/srv/r has no write permission (mode 555)"},
    };
    for (const Case& c : cases) {
        FakeFiles files;
        files.status = c.status;
        files.paths["/srv/r"] = c.meta;
        std::vector<std::string> want;
        if (!c.error.empty()) want.push_back(warning(c.error, "/srv/r/state.json"));
        EXPECT_EQ(run_check(reflect_on("/srv/r/state.json"), files.context()), want) << c.label;
    }
}

TEST(ReflectStateDirCheck, TheDirectoryLookedAt) {
    const PathMetadata denied{PathMetadata::Lookup::Failed,     false, 0, 0, 0,
                              "Permission denied (os error 13)"};
    const PathMetadata file{PathMetadata::Lookup::Found, false, 0644, 0, 0, ""};
    struct Case {
        std::string state_file;
        std::map<std::string, PathMetadata> paths;
        std::vector<std::string> lookups;
        std::string error;
    };
    const Case cases[] = {
        {"state.json", {{".", dir(0755)}}, {"state.json", "."}, ""},
        {"a/b/c.json",
         {{".", dir(0555)}},
         {"a/b/c.json", "a/b", "a", "."},
         ". has no write permission (mode 555)"},
        {"/srv/new/deeper/s.json",
         {{"/srv", dir(0555)}},
         {"/srv/new/deeper/s.json", "/srv/new/deeper", "/srv/new", "/srv"},
         "/srv has no write permission (mode 555)"},
        {"/srv/s.json/", {{"/srv", dir(0755)}}, {"/srv/s.json/", "/srv"}, ""},
        {"/srv/s", {{"/srv/s", dir(0755)}}, {"/srv/s"}, "/srv/s is a directory"},
        // A state file that is a file, or cannot be looked up, is not examined further.
        {"/srv/s", {{"/srv/s", file}, {"/srv", dir(0755)}}, {"/srv/s", "/srv"}, ""},
        {"/srv/s", {{"/srv/s", denied}, {"/srv", dir(0755)}}, {"/srv/s", "/srv"}, ""},
        {"/srv/f/s", {{"/srv/f", file}}, {"/srv/f/s", "/srv/f"}, "/srv/f is not a directory"},
        {"/srv/f/s",
         {{"/srv/f", denied}},
         {"/srv/f/s", "/srv/f"},
         "cannot inspect /srv/f: Permission denied (os error 13)"},
        // Not even "." exists: the walk ends there.
        {"a/s", {}, {"a/s", "a", "."}, "cannot inspect .: No such file or directory (os error 2)"},
        {"/s", {}, {"/s", "/", "."}, "cannot inspect .: No such file or directory (os error 2)"},
    };
    for (const Case& c : cases) {
        FakeFiles files;
        files.paths = c.paths;
        std::vector<std::string> want;
        if (!c.error.empty()) want.push_back(warning(c.error, c.state_file));
        EXPECT_EQ(run_check(reflect_on(c.state_file), files.context()), want) << c.state_file;
        EXPECT_EQ(files.lookups, c.lookups) << c.state_file;
    }
}

TEST(ReflectStateDirCheck, OnlyWhenEnabledAndPersisted) {
    FakeFiles files;
    files.paths["/srv/s"] = dir(0755);
    for (const std::string& text : {std::string("[cache.reflect]\nstate_file = \"/srv/s\"\n"),
                                    reflect_on("/srv/s", "persist = false\n")}) {
        EXPECT_EQ(run_check(text, files.context()), std::vector<std::string>{}) << text;
    }
    EXPECT_TRUE(files.lookups.empty());
}

// Directories made by the test, judged by the real lookups.
class ReflectStateDirOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("reflect-state-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_directory()) ::chmod(entry.path().c_str(), 0700);
        fs::remove_all(root);
    }
    std::string at(const std::string& rel) const { return (root / rel).string(); }
    fs::path root;
};

TEST_F(ReflectStateDirOnDisk, NearestAncestorModeAndKinds) {
    fs::create_directories(root / "locked");
    ::chmod(at("locked").c_str(), 0555);
    fs::create_directories(root / "sticky");
    ::chmod(at("sticky").c_str(), 01777);
    fs::create_directories(root / "state.json");
    std::ofstream(root / "plain") << "x";
    // No status text: the write bits decide.
    CheckContext ctx = process_check_context();
    ctx.process_status = [] { return std::optional<std::string>(); };
    struct Case {
        std::string state_file;
        std::string error;
    };
    const Case cases[] = {
        {at("missing/deeper/s.json"), ""},
        {at("locked/missing/s.json"), at("locked") + " has no write permission (mode 555)"},
        {at("sticky/s.json"), ""},
        {at("state.json"), at("state.json") + " is a directory"},
        {at("plain/s.json"), at("plain") + " is not a directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> want;
        if (!c.error.empty()) want.push_back(warning(c.error, c.state_file));
        EXPECT_EQ(run_check(reflect_on(c.state_file), ctx), want) << c.state_file;
    }
}

// The owner of a directory without write permission is refused: a check that
// needs a user other than root, since root passes every directory.
TEST_F(ReflectStateDirOnDisk, OwnerWithoutWritePermissionAsThisUser) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, which may write anywhere";
    fs::create_directories(root / "locked");
    ::chmod(at("locked").c_str(), 0555);
    struct stat st;
    ASSERT_EQ(::stat(at("locked").c_str(), &st), 0);
    const std::string error = at("locked") + " is not writable by uid " +
                              std::to_string(::geteuid()) + " (owner " + std::to_string(st.st_uid) +
                              ":" + std::to_string(st.st_gid) + ", mode 555)";
    EXPECT_EQ(run_check(reflect_on(at("locked/s.json")), process_check_context()),
              std::vector<std::string>{warning(error, at("locked/s.json"))});
}

}  // namespace
}  // namespace corvane::config
