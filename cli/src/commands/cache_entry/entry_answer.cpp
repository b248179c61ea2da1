#include "commands/cache_entry/entry_answer.hpp"

#include "commands/admin/answer_fields.hpp"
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
         field(&R::content_length, "content_length", optional, "usize"), field(&R::vary, "vary", optional),
         field(&R::etag, "etag", optional), field(&R::last_modified, "last_modified", optional),
         field(&R::content_type, "content_type", optional), field(&R::compressed, "compressed", optional),
         field(&R::compression_algorithm, "compression_algorithm", optional),
         field(&R::original_size, "original_size", optional, "usize"),
         field(&R::grace_remaining, "grace_remaining", optional)}};
    return d;
}

CORVANE_ANSWER_RECORD(CacheEntryResponse)

}  // namespace corvane::cli::admin

namespace corvane::cli {

namespace {

template <class T>
config::Value json_of(const std::optional<T>& v) {
    if (!v) return config::Value::null();
    if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        config::Value list = config::Value::array();
        for (const auto& s : *v) list.push(config::Value(s));
        return list;
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return config::Value(static_cast<uint64_t>(*v));
    } else {
        return config::Value(*v);
    }
}

}  // namespace

std::string cache_entry_json(const CacheEntryResponse& e) {
    config::Value v = config::Value::table();
    v.set("found", config::Value(e.found));
    v.set("storage_key", json_of(e.storage_key));
    v.set("status", json_of(e.status));
    v.set("ttl_remaining", json_of(e.ttl_remaining));
    v.set("age", json_of(e.age));
    v.set("tags", json_of(e.tags));
    v.set("hits", json_of(e.hits));
    v.set("status_code", json_of(e.status_code));
    v.set("content_length", json_of(e.content_length));
    v.set("vary", json_of(e.vary));
    v.set("etag", json_of(e.etag));
    v.set("last_modified", json_of(e.last_modified));
    v.set("content_type", json_of(e.content_type));
    v.set("compressed", json_of(e.compressed));
    v.set("compression_algorithm", json_of(e.compression_algorithm));
    v.set("original_size", json_of(e.original_size));
    v.set("grace_remaining", json_of(e.grace_remaining));
    return config::write_json(v);
}

}  // namespace corvane::cli
