#include "commands/cache_entry/entry_answer.hpp"

namespace corvane::cli {

const config::Record<CacheEntryResponse>& CacheEntryResponse::record() {
    static const config::Record<CacheEntryResponse> r =
        answer_record<CacheEntryResponse>("CacheEntryResponse")
            .field("found", &CacheEntryResponse::found)
            .required()
            .field("storage_key", &CacheEntryResponse::storage_key)
            .defaulted()
            .field("status", &CacheEntryResponse::status)
            .defaulted()
            .field("ttl_remaining", &CacheEntryResponse::ttl_remaining)
            .defaulted()
            .field("age", &CacheEntryResponse::age)
            .defaulted()
            .field("tags", &CacheEntryResponse::tags)
            .defaulted()
            .field("hits", &CacheEntryResponse::hits)
            .defaulted()
            .field("status_code", &CacheEntryResponse::status_code)
            .defaulted()
            .field("content_length", &CacheEntryResponse::content_length,
                   codecs::optional(codecs::usize))
            .defaulted()
            .field("vary", &CacheEntryResponse::vary)
            .defaulted()
            .field("etag", &CacheEntryResponse::etag)
            .defaulted()
            .field("last_modified", &CacheEntryResponse::last_modified)
            .defaulted()
            .field("content_type", &CacheEntryResponse::content_type)
            .defaulted()
            .field("compressed", &CacheEntryResponse::compressed)
            .defaulted()
            .field("compression_algorithm", &CacheEntryResponse::compression_algorithm)
            .defaulted()
            .field("original_size", &CacheEntryResponse::original_size,
                   codecs::optional(codecs::usize))
            .defaulted()
            .field("grace_remaining", &CacheEntryResponse::grace_remaining)
            .defaulted();
    return r;
}

std::string cache_entry_json(const CacheEntryResponse& e) { return answer_json(e); }

}  // namespace corvane::cli
