#include "commands/cache_entry/entry_answer.hpp"

#include "admin_api/answer_fields.hpp"
#include "config/engine/writers.hpp"

namespace corvane::cli::admin {

template <>
const RecordDesc<CacheEntryResponse>& describe<CacheEntryResponse>() {
    using R = CacheEntryResponse;
    static const RecordDesc<R> d{
        "CacheEntryResponse",
        {field(&R::found, "found", required), field(&R::storage_key, "storage_key", optional),
         field(&R::status, "status", optional), field(&R::ttl_remaining, "ttl_remaining", optional),
         field(&R::age, "age", optional), field(&R::tags, "tags", optional), field(&R::hits, "hits", optional),
         field(&R::status_code, "status_code", optional),
         field(&R::content_length, "content_length", optional, usize), field(&R::vary, "vary", optional),
         field(&R::etag, "etag", optional), field(&R::last_modified, "last_modified", optional),
         field(&R::content_type, "content_type", optional), field(&R::compressed, "compressed", optional),
         field(&R::compression_algorithm, "compression_algorithm", optional),
         field(&R::original_size, "original_size", optional, usize),
         field(&R::grace_remaining, "grace_remaining", optional)}};
    return d;
}

CORVANE_ANSWER_RECORD(CacheEntryResponse)

}  // namespace corvane::cli::admin

namespace corvane::cli {

std::string cache_entry_json(const CacheEntryResponse& e) { return config::write_json(admin::record_value(e)); }

}  // namespace corvane::cli
