#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "commands/bundle/bundle_file.hpp"
#include "commands/bundle/config_files.hpp"
#include "commands/bundle/error_log_tail.hpp"
#include "commands/bundle/gzip.hpp"
#include "commands/bundle/http_section.hpp"
#include "commands/bundle/log_line_redaction.hpp"
#include "commands/bundle/manifest.hpp"
#include "commands/bundle/tar_writer.hpp"

namespace corvane::cli::bundle {
namespace {
namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "corvane-bundle-XXXXXX").string();
        root_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path write(const std::string& rel, std::string_view content) const {
        fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
};

std::string field(const std::string& block, size_t offset, size_t size) {
    return block.substr(offset, size);
}

TEST(BundleArchive, TarHeadersAndLongNames) {
    TarWriter tar;
    ASSERT_TRUE(tar.add("version.txt", "hello", 1700000000));
    const std::string long_name = "config/fragments/" + std::string(120, 'x') + ".redacted";
    ASSERT_TRUE(tar.add(long_name, std::string(600, 'a'), 5));
    const std::string out = std::move(tar).finish();
    // header + 1 data block; long-name header + name block + header + 2 data blocks; 2 end blocks
    ASSERT_EQ(out.size(), 512u * (2 + 5 + 2));
    const std::string h = out.substr(0, 512);
    EXPECT_EQ(field(h, 0, 12), std::string("version.txt\0", 12));
    EXPECT_EQ(field(h, 100, 8), std::string("0000644\0", 8));
    EXPECT_EQ(field(h, 108, 16), std::string(16, '\0'));  // blank owner and group
    EXPECT_EQ(field(h, 124, 12), std::string("00000000005\0", 12));
    EXPECT_EQ(field(h, 136, 12), std::string("14524770400\0", 12));
    EXPECT_EQ(h[156], '0');
    EXPECT_EQ(field(h, 257, 8), std::string("ustar  \0", 8));
    unsigned sum = 0;
    for (size_t i = 0; i < 512; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(h[i]);
    EXPECT_EQ(std::stoul(field(h, 148, 7), nullptr, 8), sum);
    EXPECT_EQ(out.substr(512, 5), "hello");

    const std::string link = out.substr(1024, 512);
    EXPECT_EQ(field(link, 0, 14), std::string("././@LongLink\0", 14));
    EXPECT_EQ(link[156], 'L');
    EXPECT_EQ(std::stoul(field(link, 124, 11), nullptr, 8), long_name.size() + 1);
    EXPECT_EQ(out.substr(1536, long_name.size() + 1), long_name + '\0');
    const std::string member = out.substr(2048, 512);
    EXPECT_EQ(field(member, 0, 100), long_name.substr(0, 100));
    EXPECT_EQ(out.substr(out.size() - 1024), std::string(1024, '\0'));
}

TEST(BundleArchive, GzipHeaderIsFixedAndRoundTrips) {
    const std::string data = std::string(100000, 'z') + "tail";
    auto gz = gzip_compress(data);
    ASSERT_TRUE(gz);
    ASSERT_GE(gz->size(), 18u);
    // magic, deflate, no flags, mtime 0, extra flags 0, OS 255
    EXPECT_EQ(gz->substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10));
    std::string back(data.size(), '\0');
    z_stream s{};
    ASSERT_EQ(inflateInit2(&s, 15 + 16), Z_OK);
    s.next_in = reinterpret_cast<Bytef*>(gz->data());
    s.avail_in = static_cast<uInt>(gz->size());
    s.next_out = reinterpret_cast<Bytef*>(back.data());
    s.avail_out = static_cast<uInt>(back.size());
    EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END);
    inflateEnd(&s);
    EXPECT_EQ(back, data);
}

TEST(BundleManifest, TimesAndJson) {
    using namespace std::chrono;
    const auto base = sys_days(year(2025) / 1 / 2) + hours(3) + minutes(4) + seconds(5);
    EXPECT_EQ(rfc3339_utc(base), "2025-01-02T03:04:05+00:00");
    EXPECT_EQ(rfc3339_utc(base + milliseconds(120)), "2025-01-02T03:04:05.120+00:00");
    EXPECT_EQ(rfc3339_utc(base + microseconds(1)), "2025-01-02T03:04:05.000001+00:00");
    EXPECT_EQ(rfc3339_utc(base + nanoseconds(7)), "2025-01-02T03:04:05.000000007+00:00");
    EXPECT_EQ(file_name_stamp(base + milliseconds(999)), "20250102T030405Z");
    EXPECT_EQ(unix_seconds(system_clock::time_point(seconds(-5))), 0u);
    EXPECT_EQ(
        manifest_json("http://a", "t", {{"1.9.0", "version", "ok"}}),
        "{\n  \"admin_url\": \"http://a\",\n  \"collected_at\": \"t\",\n  \"sections\": [\n    {\n"
        "      \"detail\": \"1.9.0\",\n      \"name\": \"version\",\n      \"status\": \"ok\"\n    "
        "}\n  ],\n"
        "  \"tool\": \"corvane-cli support-bundle\",\n  \"version\": \"1.9.0\"\n}");
}

TEST(BundleHttp, FailureReason) {
    EXPECT_EQ(http_failure_reason(401, "{\"error\":\"unauthorized\"}"),
              "HTTP 401 Unauthorized — {\"error\":\"unauthorized\"}");
    EXPECT_EQ(http_failure_reason(599, std::string(300, 'b')),
              "HTTP 599 <unknown status code> — " + std::string(200, 'b'));
    EXPECT_EQ(http_failure_reason(500, "\xff!"), "HTTP 500 Internal Server Error — \xEF\xBF\xBD!");
}

TEST(BundleLogTail, SelectsErrorLinesWithinTheBudget) {
    const std::string text =
        "a INFO x\r\n{\"level\":\"ERROR\",\"m\":1}\r\nb ERROR one\nERROR at start\nc error "
        "lower\nd ERROR two";
    const auto all = last_error_lines(text, 1 << 20);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], "{\"level\":\"ERROR\",\"m\":1}");
    EXPECT_EQ(all[2], "d ERROR two");
    EXPECT_EQ(last_error_lines(text, 24).size(), 2u);  // "b ERROR one\n" + "d ERROR two\n"
    EXPECT_EQ(last_error_lines(text, 23).size(), 1u);
    EXPECT_EQ(last_error_lines(text, 11).size(), 0u);  // the last line alone does not fit
}

TEST(BundleLogTail, ScansTheLastEightMebibytes) {
    TempDir dir;
    const std::string line = "x ERROR y\n";
    // Exactly 8 MiB: read from the start.
    std::string exact(kMaxLogScan - line.size(), '.');
    exact.insert(0, line);
    exact.back() = '\n';
    auto tail = error_log_tail(dir.write("exact.log", exact).string());
    ASSERT_TRUE(std::holds_alternative<LogTail>(tail));
    EXPECT_EQ(std::get<LogTail>(tail).text, "# error-level tail of " +
                                                (dir.root() / "exact.log").string() +
                                                " (scanned last 8388608 bytes)\nx ERROR y\n");

    // Larger: the first line falls out of the scan; a cut inside a
    // character at the start is not an error.
    // The scan starts on the second byte of "é" (offset 11).
    const std::string end = "\nz ERROR w\n";
    const std::string big =
        line + "\xC3\xA9" + std::string(kMaxLogScan - 1 - end.size(), '.') + end;
    const std::string cut_path = dir.write("cut.log", big).string();
    auto cut = error_log_tail(cut_path);
    ASSERT_TRUE(std::holds_alternative<LogTail>(cut)) << std::get<LogTailFailure>(cut).reason;
    EXPECT_EQ(std::get<LogTail>(cut).text,
              "# error-level tail of " + cut_path + " (scanned last 8388608 bytes)\nz ERROR w\n");

    auto none = error_log_tail(dir.write("none.log", "all fine\n").string());
    EXPECT_EQ(std::get<LogTail>(none).text.substr(std::get<LogTail>(none).text.find('\n')), "\n\n");

    const std::string bad_path = dir.write("bad.log", "ok\n\xff ERROR \n").string();
    EXPECT_EQ(std::get<LogTailFailure>(error_log_tail(bad_path)).reason,
              bad_path + ": stream did not contain valid UTF-8");
    const std::string missing = (dir.root() / "missing.log").string();
    EXPECT_EQ(std::get<LogTailFailure>(error_log_tail(missing)).reason,
              missing + ": No such file or directory (os error 2)");
}

TEST(BundleLogTail, HidesSecretsInEachLine) {
    struct Case {
        const char* line;
        const char* shown;
    };
    const Case cases[] = {
        // Header texts: the value runs to the end of its quoted text or line.
        {"x ERROR upstream 401 Authorization: Bearer eyJabc.def",
         "x ERROR upstream 401 Authorization: [REDACTED]"},
        {"x ERROR sent proxy-authorization: Basic dTpw",
         "x ERROR sent proxy-authorization: [REDACTED]"},
        {R"({"level":"ERROR","msg":"bad Cookie: sid=s3; theme=dark","n":1})",
         R"({"level":"ERROR","msg":"bad Cookie: [REDACTED]","n":1})"},
        {R"({"level":"ERROR","headers":{"set-cookie":"sid=s3; Path=/","accept":"*/*"}})",
         R"({"level":"ERROR","headers":{"set-cookie":"[REDACTED]","accept":"*/*"}})"},
        {R"({"level":"ERROR","msg":"got \"Authorization\": \"Bearer t\" back"})",
         R"({"level":"ERROR","msg":"got \"Authorization\": \"[REDACTED]\" back"})"},
        // Fields named like secrets, plain, quoted, or with a prefix.
        {"x ERROR login failed user=bob password=hunter2 retry=3",
         "x ERROR login failed user=bob password=[REDACTED] retry=3"},
        {R"({"level":"ERROR","token":"t0k","db_password":"pw","API_KEY":"k"})",
         R"({"level":"ERROR","token":"[REDACTED]","db_password":"[REDACTED]","API_KEY":"[REDACTED]"})"},
        // Queries and URL credentials, each URL on its own.
        {"x ERROR GET /p?key=k1&password=p1&x=1 and https://u:pw@h/ then ok",
         "x ERROR GET /p?key=[REDACTED]&password=[REDACTED]&x=1 and https://u:[REDACTED]@h/ then "
         "ok"},
        {R"({"level":"ERROR","url":"redis://app:pw@cache:6379/0?x=1"})",
         R"({"level":"ERROR","url":"redis://app:[REDACTED]@cache:6379/0?x=1"})"},
        {"x ERROR GET /o?X-Amz-Signature=s1&page=2 from http:u:pw@h",
         "x ERROR GET /o?X-Amz-Signature=[REDACTED]&page=2 from http:u:[REDACTED]@h"},
        {"x ERROR redirect to https://app/cb#access_token=t1&state=s2 refused",
         "x ERROR redirect to https://app/cb#access_token=[REDACTED]&state=[REDACTED] refused"},
        // Blanks around "=" as around ":" (settings dumps); an empty value stays.
        {"x ERROR settings password = hunter2 db_pwd =pw2 x_auth: a1",
         "x ERROR settings password = [REDACTED] db_pwd =[REDACTED] x_auth: [REDACTED]"},
        {"x ERROR token= , secret=", "x ERROR token= , secret="},
        // Names that hold no secret word stay, "key" alone included.
        {"x ERROR cache key=GET:/a keyboard: yes monkey=1",
         "x ERROR cache key=GET:/a keyboard: yes monkey=1"},
    };
    for (const Case& c : cases) EXPECT_EQ(redact_log_line(c.line), c.shown) << c.line;
}

TEST(BundleFile, ReplacesOnlyRegularFilesAndFollowsNoLink) {
    TempDir dir;
    const std::string out = (dir.root() / "b.tar.gz").string();
    auto contents = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto mode = [](const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 07777;
    };
    // New, then an existing file replaced whole: mode 0600 both times.
    ASSERT_TRUE(write_bundle_file(out, "first"));
    EXPECT_EQ(mode(out), 0600u);
    fs::permissions(out, fs::perms(0644));
    ASSERT_TRUE(write_bundle_file(out, "2nd"));
    EXPECT_EQ(contents(out), "2nd");
    EXPECT_EQ(mode(out), 0600u);

    // A link at the final component is refused; its target is untouched.
    const fs::path target = dir.write("target.txt", "keep");
    const fs::path link = dir.root() / "link.tar.gz";
    fs::create_symlink(target, link);
    // A FIFO without a reader would block an open for writing for ever.
    const fs::path fifo = dir.root() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path sub = dir.root() / "sub";
    fs::create_directory(sub);
    struct Refusal {
        fs::path path;
        const char* cause;
    };
    for (const Refusal& r : {Refusal{link, "symbolic link"}, Refusal{fifo, "not a regular file"},
                             Refusal{sub, "not a regular file"}}) {
        auto written = write_bundle_file(r.path.string(), "x");
        ASSERT_FALSE(written) << r.path;
        EXPECT_EQ(written.error().message(), "writing bundle to " + r.path.string());
        EXPECT_NE(written.error().joined().find(r.cause), std::string::npos)
            << written.error().joined();
    }
    EXPECT_EQ(contents(target), "keep");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_fifo(fifo));

    // Nothing but the files made here is left: no temporary file.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.root()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"b.tar.gz", "fifo", "link.tar.gz", "sub", "target.txt"}));
}

TEST(BundleConfigFiles, FollowsOnlyAnIncludeArray) {
    TempDir dir;
    dir.write("a-b/y.toml", "");
    dir.write("a/x.toml", "");
    dir.write("a/sub/z.toml", "");
    const fs::path main = dir.root() / "main.toml";
    auto rel = [&](const std::vector<fs::path>& files) {
        std::vector<std::string> out;
        for (const auto& f : files) out.push_back(f.lexically_relative(dir.root()).string());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(rel(collect_bundle_config_files(
                  main, "include = [\"a/*\", \"a-b/*.toml\", \"a/x.toml\", 3, \"[\"]\n")),
              (V{"a-b/y.toml", "a/sub", "a/x.toml", "a/x.toml"}));
    EXPECT_EQ(rel(collect_bundle_config_files(main, "include = \"a/*\"\n")), V{});
    EXPECT_EQ(rel(collect_bundle_config_files(main, "{\"include\": [\"a/*\"]}")), V{});
    EXPECT_EQ(file_name_or("/etc/corvane/c.toml", "config"), "c.toml");
    EXPECT_EQ(file_name_or("/etc/corvane/", "config"), "config");
}

}  // namespace
}  // namespace corvane::cli::bundle
