#pragma once
// The digest computed over a cache key (`[cache.key].hash_algorithm`).
#include <cstdint>
#include <string_view>

namespace corvane::config {

template <class E>
struct EnumSpec;

// "raw" is read as `None` and written back "none".
enum class HashAlgorithm : uint8_t { None, XxHash3, Md5, Sha256 };
const EnumSpec<HashAlgorithm>& enum_spec(HashAlgorithm);

// The name a diagnostic event field shows: "None", "XxHash3", "Md5", "Sha256".
std::string_view diagnostic_name(HashAlgorithm algorithm);

}  // namespace corvane::config
