#include "net/pool.hpp"

namespace corvane::net {
namespace {
constexpr size_t kMaxIdlePerKey = 8;
constexpr auto kMaxIdleTime = std::chrono::seconds(60);
}  // namespace

std::unique_ptr<Connection> ConnectionPool::take(const std::string& key) {
    auto it = idle_.find(key);
    if (it == idle_.end()) return nullptr;
    auto& list = it->second;
    auto now = std::chrono::steady_clock::now();
    while (!list.empty()) {
        std::unique_ptr<Connection> conn = std::move(list.back());
        list.pop_back();
        if (now - conn->idle_since < kMaxIdleTime && conn->reusable_when_idle()) return conn;
    }
    idle_.erase(it);
    return nullptr;
}

void ConnectionPool::put(const std::string& key, std::unique_ptr<Connection> conn) {
    auto& list = idle_[key];
    if (list.size() >= kMaxIdlePerKey) list.erase(list.begin());
    conn->idle_since = std::chrono::steady_clock::now();
    list.push_back(std::move(conn));
}

}  // namespace corvane::net
