#include "launch/fetch_guard.hpp"

#include <gtest/gtest.h>

#include "launch/test_support.hpp"

namespace corvane::launch {
namespace {

namespace asio = boost::asio;

std::vector<IpAddr> ips(std::initializer_list<const char*> texts) {
    std::vector<IpAddr> out;
    for (auto t : texts) out.push_back(IpAddr::parse(t).value());
    return out;
}

// The system judgement, with a scripted resolver that records what it was asked.
struct Scripted {
    std::optional<std::vector<IpAddr>> answer;
    std::vector<std::string> asked;
    AddressPolicy policy() {
        AddressPolicy p = AddressPolicy::system();
        p.lookup = [this](std::string name) -> asio::awaitable<std::optional<std::vector<IpAddr>>> {
            asked.push_back(name);
            co_return answer;
        };
        return p;
    }
};

Result<std::vector<IpAddr>> resolve(const std::string& host, const AddressPolicy& policy) {
    return testing::run_to_completion(resolve_public_addresses(host, policy));
}

TEST(FetchGuard, AllowListMatchesHostOrHostAndPortIgnoringAsciiCase) {
    const std::vector<std::string> allowed{"Sitemaps.Example.com", "cdn.example.com:8443"};
    EXPECT_TRUE(host_is_allowed(allowed, "sitemaps.example.COM", std::nullopt));
    EXPECT_TRUE(host_is_allowed(allowed, "sitemaps.example.com", 8080));
    EXPECT_TRUE(host_is_allowed(allowed, "CDN.example.com", 8443));
    EXPECT_FALSE(host_is_allowed(allowed, "cdn.example.com", std::nullopt));
    EXPECT_FALSE(host_is_allowed(allowed, "cdn.example.com", 443));
    EXPECT_FALSE(host_is_allowed({}, "example.com", std::nullopt));
}

TEST(FetchGuard, ResolvedAddressesMustAllBePublic) {
    Scripted dns;
    dns.answer = ips({"93.184.216.34", "2606:2800:220:1::1", "93.184.216.34"});
    auto ok = resolve("example.com", dns.policy());
    ASSERT_TRUE(ok) << ok.error().joined();
    EXPECT_EQ(*ok, *dns.answer);  // resolver order, duplicates kept

    dns.answer = ips({"93.184.216.34", "10.1.2.3"});
    auto mixed = resolve("mixed.example", dns.policy());
    ASSERT_FALSE(mixed);
    EXPECT_EQ(mixed.error().joined(), "mixed.example resolves to a private/reserved address");

    for (auto answer :
         {std::optional<std::vector<IpAddr>>{}, std::optional<std::vector<IpAddr>>{ips({})}}) {
        dns.answer = answer;
        auto none = resolve("nowhere.example", dns.policy());
        ASSERT_FALSE(none);
        EXPECT_EQ(none.error().joined(), "nowhere.example could not be resolved");
    }
}

TEST(FetchGuard, AddressLiteralsAreJudgedWithoutALookup) {
    Scripted dns;
    auto v6 = resolve("[::1]", dns.policy());
    ASSERT_FALSE(v6);
    EXPECT_EQ(v6.error().joined(), "[::1] resolves to a private/reserved address");
    EXPECT_FALSE(resolve("127.0.0.1", dns.policy()));
    auto pub = resolve("[2606:4700::1]", dns.policy());
    ASSERT_TRUE(pub);
    EXPECT_EQ(*pub, ips({"2606:4700::1"}));
    EXPECT_TRUE(dns.asked.empty());
}

TEST(FetchGuard, PeerCheck) {
    const AddressPolicy policy = AddressPolicy::system();
    EXPECT_TRUE(check_peer("a.example", "", policy));
    EXPECT_TRUE(check_peer("a.example", "93.184.216.34:443", policy));
    EXPECT_TRUE(check_peer("a.example", "[2606:4700::1]:443", policy));
    const auto refused = check_peer("a.example", "10.0.0.5:3128", policy);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().joined(),
              "a.example connected to a private/reserved peer 10.0.0.5:3128");
    EXPECT_FALSE(check_peer("a.example", "[::1]:80", policy));
    EXPECT_FALSE(check_peer("a.example", "::ffff:127.0.0.1", policy));
    EXPECT_FALSE(check_peer("a.example", "garbage", policy));
}

}  // namespace
}  // namespace corvane::launch
