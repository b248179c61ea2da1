// The sitemap source end to end over real HTTP: a sitemap index listing four
// gzip sitemaps of 50,000 URLs each (the 200,000-URL cap), served by a server
// on loopback, fetched, decompressed, scanned and gathered by the walk.
// Loopback counts as public here (the program itself refuses it); everything
// else is the program's own code path. Peak memory is the process's maximum
// resident set, reported once the runs are done.
//   scripts/build bench && build/bench/bench/sitemap_walk_bench
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>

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

std::map<std::string, Reply> build_site(uint16_t port) {
    std::map<std::string, Reply> site;
    std::string index = "<?xml version=\"1.0\"?>\n<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (int s = 0; s < 4; ++s) {
        const std::string path = "/sitemap-" + std::to_string(s) + ".xml.gz";
        index += "  <sitemap><loc>http://sitemaps.bench:" + std::to_string(port) + path + "</loc></sitemap>\n";
        std::string doc = "<?xml version=\"1.0\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
        for (int u = 0; u < kUrlsPerSitemap; ++u) {
            doc += "  <url>\n    <loc>https://shop.example.com/catalog/section-" + std::to_string(s) + "/item-" +
                   std::to_string(u) + "?ref=sitemap&amp;lang=en</loc>\n    <lastmod>2026-01-01</lastmod>\n  </url>\n";
        }
        doc += "</urlset>\n";
        site[path] = Reply::text(200, launch::testing::gzip(doc));
    }
    site["/sitemap-index.xml"] = Reply::text(200, index + "</sitemapindex>\n");
    return site;
}

void BM_SitemapIndexWalk(benchmark::State& state) {
    std::map<std::string, Reply> site;
    LoopbackServer server([&](const net::testing::SeenRequest& r) {
        auto it = site.find(r.target);
        return it != site.end() ? it->second : Reply::text(404, "");
    });
    site = build_site(server.port());

    launch::AddressPolicy policy = launch::AddressPolicy::system();
    const IpAddr loopback = IpAddr::v4_from(127, 0, 0, 1);
    policy.is_reserved = [loopback](const IpAddr& ip) { return !(ip == loopback) && launch::is_reserved_address(ip); };
    policy.lookup = [loopback](std::string) -> boost::asio::awaitable<std::optional<std::vector<IpAddr>>> {
        co_return std::vector<IpAddr>{loopback};
    };
    launch::DocumentFetch fetch = [&](const std::string& url) {
        return launch::fetch_sitemap_document(url, {}, launch::kMaxSitemapBytes, policy);
    };
    const std::string root = "http://sitemaps.bench:" + std::to_string(server.port()) + "/sitemap-index.xml";
    size_t found = 0;
    for (auto _ : state) {
        auto urls = launch::testing::run_to_completion(launch::fetch_sitemap_urls(root, fetch, launch::kMaxSitemapUrls));
        found = urls.size();
        benchmark::DoNotOptimize(urls.data());
    }
    if (found != size_t(4 * kUrlsPerSitemap)) state.SkipWithError("the walk did not gather every URL");
    state.counters["urls"] = double(found);
    state.counters["urls_per_second"] = benchmark::Counter(double(found), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SitemapIndexWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
