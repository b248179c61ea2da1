#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/admin_token.hpp"
#include "cli/output_redirect.hpp"

namespace corvane::cli {
namespace {

TEST(SafeOutputPath, PrefixesMatchWholeComponents) {
    ::setenv("HOME", "/home/someone/", 1);
    struct Case {
        const char* path;
        bool safe;
    };
    for (const Case& c : {Case{"/tmp", true}, Case{"/tmp/a/b", true}, Case{"//tmp//a", true},
                          Case{"/tmpx/a", false}, Case{"/var/tmp/x", true},
                          Case{"/var/tmpfoo", false}, Case{"/private/var/tmp/x", true},
                          Case{"/home/someone/out", true}, Case{"/home/someone2/out", false},
                          Case{"/etc/passwd", false}, Case{"relative/out", true}, Case{"", true}}) {
        EXPECT_EQ(is_safe_output_path(c.path), c.safe) << c.path;
    }
}

class SecretFileReader : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("corvane-secret-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(std::string_view content, mode_t mode) {
        std::string path = (dir_ / "s").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(SecretFileReader, TrimsUnicodeWhiteSpaceAndRefusesWhatIsNotAToken) {
    struct Case {
        std::string content;
        mode_t mode;
        std::optional<std::string> token;
    };
    const std::vector<Case> cases = {
        {"tok\n", 0600, "tok"},
        {"\xc2\xa0 t o k\xe3\x80\x80\r\n", 0400,
         "t o k"},  // no-break and ideographic spaces around
        {"  \n\t", 0600, std::nullopt},
        {"tok\xff", 0600, std::nullopt},  // not UTF-8
        {"tok", 0640, std::nullopt},
        {"tok", 0601, std::nullopt},
        {std::string(kSecretFileLimit, 'a'), 0600, std::string(kSecretFileLimit, 'a')},
        {std::string(kSecretFileLimit + 1, 'a'), 0600, std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = read_secret_file(write(c.content, c.mode));
        ASSERT_EQ(got.has_value(), c.token.has_value()) << c.content.substr(0, 20);
        if (got) {
            EXPECT_EQ(got->view(), *c.token);
        }
    }
    EXPECT_FALSE(read_secret_file(dir_.string()).has_value());
    EXPECT_FALSE(read_secret_file((dir_ / "missing").string()).has_value());
}

}  // namespace
}  // namespace corvane::cli
