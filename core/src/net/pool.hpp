#pragma once
// Idle HTTP/1.1 connections of one client, by route (scheme, host, port and
// proxy). A connection is taken out for one request at a time and comes back
// only when it may carry another.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/connection.hpp"

namespace corvane::net {

class ConnectionPool {
  public:
    // An idle connection for `key` that still looks usable, or nullptr.
    std::unique_ptr<Connection> take(const std::string& key);
    void put(const std::string& key, std::unique_ptr<Connection> conn);

  private:
    std::map<std::string, std::vector<std::unique_ptr<Connection>>, std::less<>> idle_;
};

}  // namespace corvane::net
