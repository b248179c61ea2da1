#pragma once
// The fixed limits of a sitemap walk.
#include <chrono>
#include <cstddef>

namespace corvane::launch {

inline constexpr size_t kMaxSitemapUrls = 200'000;        // distinct page URLs kept
inline constexpr size_t kMaxSitemapDocuments = 256;       // documents fetched per walk
inline constexpr size_t kMaxIndexDepth = 3;               // an index this deep is not expanded
inline constexpr int kMaxRedirects = 5;                   // redirect answers followed per document
inline constexpr size_t kMaxSitemapBytes = 52'428'800;    // raw body, and decompressed text
inline constexpr std::chrono::seconds kFetchTimeout{15};  // one request, connect to end of body
inline constexpr size_t kMaxSitemapUrlBytes = 8192;  // longer entries are dropped while scanning

}  // namespace corvane::launch
