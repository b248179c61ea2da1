// libFuzzer target for the reader of admin API answers: the body is read as
// each described record in turn. Invariant: a record that was read, written
// back as JSON, reads again into the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "admin_api/answer_reader.hpp"
#include "admin_api/records.hpp"
#include "config/engine/record.hpp"
#include "config/engine/writers.hpp"

using namespace corvane::cli::admin;

namespace {
template <class R>
void read_as(std::string_view body) {
    auto record = read_answer<R>(body);
    if (!record) return;
    const std::string written = answer_json(*record);
    auto again = read_answer<R>(written);
    if (!again || answer_json(*again) != written) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    read_as<ErrorResponse>(body);
    read_as<PurgeResponse>(body);
    read_as<BanListResponse>(body);
    read_as<BackendListResponse>(body);
    read_as<DnsDiscoveryListResponse>(body);
    read_as<DnsRefreshResponse>(body);
    read_as<CacheClearResponse>(body);
    read_as<SnapshotResponse>(body);
    read_as<LaunchProgress>(body);
    read_as<CacheStats>(body);
    read_as<BackendDetail>(body);
    return 0;
}
