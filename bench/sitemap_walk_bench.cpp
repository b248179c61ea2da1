// The sitemap source end to end over real HTTP: a sitemap index listing four
// gzip sitemaps of 50,000 URLs each (the 200,000-URL cap), served by a server
// on loopback, fetched, decompressed, scanned and gathered by the walk.
// Loopback counts as public here (the program itself refuses it); everything
// else is the program's own code path. Peak memory is the process's maximum
// resident set, reported once the runs are done.
//   scripts/build bench && build/bench/bench/sitemap_walk_bench
// With `--vs-zcat [PAIRS]` it compares the walk's CPU time with that of
// `zcat | grep -c '<loc>'` over the same documents instead.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

#include "bench_smoke.hpp"
#include "launch/document_fetch.hpp"
#include "launch/limits.hpp"
#include "launch/reserved_address.hpp"
#include "launch/sitemap_walk.hpp"
#include "launch/test_support.hpp"
#include "net/testing/loopback_server.hpp"

namespace {

using namespace corvane;
using net::testing::LoopbackServer;
using net::testing::Reply;

// URLs per sitemap: four sitemaps fill the walk's cap.
const int kUrlsPerSitemap = bench_size(50'000, 50);

// The documents by path, as served.
std::map<std::string, std::string> build_site(uint16_t port) {
    std::map<std::string, std::string> site;
    std::string index =
        "<?xml version=\"1.0\"?>\n<sitemapindex "
        "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (int s = 0; s < 4; ++s) {
        const std::string path = "/sitemap-" + std::to_string(s) + ".xml.gz";
        index += "  <sitemap><loc>http://sitemaps.bench:" + std::to_string(port) + path +
                 "</loc></sitemap>\n";
        std::string doc =
            "<?xml version=\"1.0\"?>\n<urlset "
            "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
        for (int u = 0; u < kUrlsPerSitemap; ++u) {
            doc += "  <url>\n    <loc>https://shop.example.com/catalog/section-" +
                   std::to_string(s) + "/item-" + std::to_string(u) +
                   "?ref=sitemap&amp;lang=en</loc>\n    <lastmod>2026-01-01</lastmod>\n  </url>\n";
        }
        doc += "</urlset>\n";
        site[path] = launch::testing::gzip(doc);
    }
    site["/sitemap-index.xml"] = index + "</sitemapindex>\n";
    return site;
}

// The site on a loopback server, and the walk over it.
struct Walker {
    std::map<std::string, std::string> documents;
    std::map<std::string, Reply> site;
    LoopbackServer server{[this](const net::testing::SeenRequest& r) {
        auto it = site.find(r.target);
        return it != site.end() ? it->second : Reply::text(404, "");
    }};
    launch::AddressPolicy policy = launch::AddressPolicy::system();
    std::string root;

    Walker() {
        documents = build_site(server.port());
        for (const auto& [path, body] : documents) site[path] = Reply::text(200, body);
        const IpAddr loopback = IpAddr::v4_from(127, 0, 0, 1);
        policy.is_reserved = [loopback](const IpAddr& ip) {
            return !(ip == loopback) && launch::is_reserved_address(ip);
        };
        policy.lookup =
            [loopback](std::string) -> boost::asio::awaitable<std::optional<std::vector<IpAddr>>> {
            co_return std::vector<IpAddr>{loopback};
        };
        root = "http://sitemaps.bench:" + std::to_string(server.port()) + "/sitemap-index.xml";
    }

    std::vector<std::string> walk() {
        launch::DocumentFetch fetch = [this](const std::string& url) {
            return launch::fetch_sitemap_document(url, {}, launch::kMaxSitemapBytes, policy);
        };
        return launch::testing::run_to_completion(
            launch::fetch_sitemap_urls(root, fetch, launch::kMaxSitemapUrls));
    }
};

void BM_SitemapIndexWalk(benchmark::State& state) {
    Walker walker;
    size_t found = 0;
    for (auto _ : state) {
        auto urls = walker.walk();
        found = urls.size();
        benchmark::DoNotOptimize(urls.data());
    }
    if (found != size_t(4 * kUrlsPerSitemap))
        state.SkipWithError("the walk did not gather every URL");
    state.counters["urls"] = double(found);
    state.counters["urls_per_second"] =
        benchmark::Counter(double(found), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SitemapIndexWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

double cpu_seconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The floor: the same documents, written to files, through
// `zcat | grep -c '<loc>'`. The walk and the pipeline run in turn; each
// pair's CPU ratio is taken, and the median reported. The walk's CPU is the
// whole process's, its loopback server included.
int compare_with_zcat(int pairs) {
    Walker walker;
    char dir_template[] = "/tmp/sitemap-floor-XXXXXX";
    const char* dir = mkdtemp(dir_template);
    if (!dir) return std::perror("mkdtemp"), 1;
    std::string files;
    for (const auto& [path, body] : walker.documents) {
        const std::string file = std::string(dir) + path;
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f || std::fwrite(body.data(), 1, body.size(), f) != body.size()) return 1;
        std::fclose(f);
        files += " '" + file + "'";
    }
    const std::string pipeline = "zcat -f" + files + " | grep -c '<loc>' >/dev/null";
    std::vector<double> walk_cpu, floor_cpu, ratios;
    auto one_walk = [&] {
        const double before = cpu_seconds(RUSAGE_SELF);
        const size_t found = walker.walk().size();
        if (found != size_t(4 * kUrlsPerSitemap))
            std::fprintf(stderr, "the walk gathered %zu URLs\n", found);
        return cpu_seconds(RUSAGE_SELF) - before;
    };
    auto one_floor = [&] {
        const double before = cpu_seconds(RUSAGE_CHILDREN);
        if (std::system(pipeline.c_str()) != 0) std::fprintf(stderr, "the pipeline failed\n");
        return cpu_seconds(RUSAGE_CHILDREN) - before;
    };
    one_walk();
    one_floor();
    for (int i = 0; i < pairs; ++i) {
        walk_cpu.push_back(one_walk());
        floor_cpu.push_back(one_floor());
        ratios.push_back(walk_cpu.back() / floor_cpu.back());
    }
    for (const auto& [path, body] : walker.documents)
        std::remove((std::string(dir) + path).c_str());
    rmdir(dir);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    std::printf("%d pairs, in turn; CPU seconds, medians\n", pairs);
    std::printf("sitemap walk (fetch, gunzip, scan, de-duplicate) %.3f\n", median(walk_cpu));
    std::printf("zcat | grep -c '<loc>'                           %.3f\n", median(floor_cpu));
    std::printf("median of the per-pair ratios                    %.2f x\n", median(ratios));
    return 0;
}

}  // namespace

// `--vs-zcat [PAIRS]` runs the floor comparison instead of the benchmarks.
int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "--vs-zcat")
        return compare_with_zcat(argc >= 3 ? std::atoi(argv[2]) : 11);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
