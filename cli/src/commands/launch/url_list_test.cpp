#include "commands/launch/url_list.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "config/engine/writers.hpp"

namespace corvane::cli {
namespace {

using Urls = std::vector<std::string>;
namespace fs = std::filesystem;

TEST(UrlLines, LineEndsCommentsAndWhiteSpace) {
    struct Case {
        const char* name;
        std::string_view text;
        Urls urls;
    } cases[] = {
        {"lf", "https://a/1\nhttps://a/2\n", {"https://a/1", "https://a/2"}},
        {"crlf", "https://a/1\r\nhttps://a/2\r\n", {"https://a/1", "https://a/2"}},
        {"last line without end", "a\nb", {"a", "b"}},
        {"blank and comment lines", "\n   \n# x\n \t# y\na\n\n", {"a"}},
        {"hash later in the line stays", "https://a/#frag # note\n", {"https://a/#frag # note"}},
        {"unicode spaces trimmed", "\xC2\xA0https://a/\xE3\x80\x80\n", {"https://a/"}},
        {"lone cr is not a line end", "a\rb\n", {"a\rb"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_url_lines(c.text), c.urls) << c.name;
}

TEST(InlineUrls, SplitsAtCommasAndDropsEmptyPieces) {
    EXPECT_EQ(parse_inline_urls(", ,https://a/1,, \t ,https://a/2 , ,"),
              (Urls{"https://a/1", "https://a/2"}));
    EXPECT_EQ(parse_inline_urls(""), Urls{});
    EXPECT_EQ(parse_inline_urls(" x "), Urls{"x"});
}

class UrlFile : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("corvane-urlfile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, std::string_view content) {
        const auto p = dir / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
};

TEST_F(UrlFile, ReadsUrlsOfAFile) {
    auto urls = read_url_file(write("u.txt", "# list\nhttps://a/1\r\n\nhttps://a/2"));
    ASSERT_TRUE(urls) << urls.error().joined();
    EXPECT_EQ(urls->to_vector(), (Urls{"https://a/1", "https://a/2"}));
}

// The file is read a piece at a time: lines (and a CRLF, and a UTF-8
// sequence) cut by the end of a piece are read whole.
TEST_F(UrlFile, LinesAcrossReadPiecesAreWhole) {
    std::string text;
    for (int i = 0; text.size() < 300'000; ++i) {
        text += (i % 7 == 0) ? "# comment " + std::to_string(i) + "\r\n" : "";
        text += "  https://example.com/caf\xC3\xA9/" + std::string(size_t(i % 97), 'p') +
                std::to_string(i);
        text += (i % 3 == 0) ? "\r\n" : "\n";
    }
    text += "https://example.com/last";
    auto urls = read_url_file(write("big.txt", text));
    ASSERT_TRUE(urls) << urls.error().joined();
    EXPECT_EQ(urls->to_vector(), parse_url_lines(text));
}

// The start request's body is the list written as the JSON writer writes it.
TEST(UrlListBody, IsTheCompactJsonOfTheList) {
    Urls given = {"https://a/1", "https://a/\"q\"\\", std::string(1500'000, 'u'),
                  "https://a/\x01\xC2\x9B"};
    // Enough short ones to grow the first block to its full size and start more.
    for (int i = 0; i < 2700; ++i)
        given.insert(given.begin() + 1, "https://a/" + std::to_string(i) + std::string(400, 'p'));
    for (std::optional<bool> auto_complete :
         {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)}) {
        UrlList list;
        config::Value array = config::Value::array();
        for (const std::string& url : given) {
            list.add(url);
            array.push(config::Value(url));
        }
        EXPECT_EQ(list.to_vector(), given);
        config::Value body = config::Value::table();
        body.set("urls", std::move(array));
        if (auto_complete) body.set("auto_complete", config::Value(*auto_complete));
        EXPECT_EQ(list.take_start_body(auto_complete),
                  config::write_json(body, config::JsonStyle::Compact));
        EXPECT_TRUE(list.empty());
    }
}

TEST_F(UrlFile, SizeLimitIsCheckedBeforeReading) {
    // Sparse files: no data blocks, so only the metadata tells their size.
    const std::string exact = (dir / "exact").string();
    const std::string over = (dir / "over").string();
    {
        std::ofstream(exact) << "https://a/1\n";
        fs::resize_file(exact, kMaxUrlFileBytes);
        std::ofstream(over) << "https://a/1\n";
        fs::resize_file(over, kMaxUrlFileBytes + 1);
    }
    auto ok = read_url_file(exact);
    ASSERT_TRUE(ok) << ok.error().joined();
    EXPECT_EQ(ok->to_vector().front(), "https://a/1");

    ::chmod(over.c_str(), 0);  // a refusal before reading never opens the file
    auto refused = read_url_file(over);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().chain(),
              (std::vector<std::string>{
                  "URLs file validation failed: " + over,
                  "File '" + over +
                      "' is too large: 104857601 bytes (max: 104857600 bytes = 100 MB).\n"
                      "Consider splitting the file or using a smaller dataset."}));
}

TEST_F(UrlFile, PipesAreHeldToTheSameLimit) {
    ::signal(SIGPIPE, SIG_IGN);  // the writer meets a reader that stopped early
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto feed = [&](std::string data) {
        return std::thread([fifo, data] {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            if (fd < 0) return;
            for (size_t off = 0; off < data.size();) {
                const ssize_t n = ::write(fd, data.data() + off, data.size() - off);
                if (n <= 0) break;  // the reader stopped early
                off += size_t(n);
            }
            ::close(fd);
        });
    };
    {
        auto writer = feed("a\nb\n");
        auto urls = read_url_file(fifo, 4);
        writer.join();
        ASSERT_TRUE(urls) << urls.error().joined();
        EXPECT_EQ(urls->to_vector(), (Urls{"a", "b"}));
    }
    {
        auto writer = feed(std::string(100'000, 'x'));
        auto refused = read_url_file(fifo, 1000);
        writer.join();
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().chain().at(0), "URLs file validation failed: " + fifo);
        EXPECT_EQ(refused.error().chain().at(1).rfind(
                      "File '" + fifo + "' is too large: more than 1000 bytes", 0),
                  0u);
    }
}

TEST_F(UrlFile, Failures) {
    const std::string missing = (dir / "missing").string();
    auto r = read_url_file(missing);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().chain(),
              (std::vector<std::string>{"URLs file validation failed: " + missing,
                                        "Failed to get metadata for file: " + missing,
                                        "No such file or directory (os error 2)"}));

    const std::string latin1 = write("latin1", "https://a/caf\xE9\n");
    r = read_url_file(latin1);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().chain(), (std::vector<std::string>{"Failed to read URLs file: " + latin1,
                                                           "stream did not contain valid UTF-8"}));

    r = read_url_file(dir.string());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "Failed to read URLs file: " + dir.string());
}

}  // namespace
}  // namespace corvane::cli
