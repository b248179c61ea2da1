#pragma once
// The statistics answers as answer records of the admin API reader.
#include "admin_api/answer_fields.hpp"
#include "commands/stat/snapshot.hpp"

namespace corvane::cli::admin {

template <>
inline constexpr bool is_answer_record<stat::CacheStats> = true;
template <>
inline constexpr bool is_answer_record<stat::LatencyStats> = true;
template <>
inline constexpr bool is_answer_record<stat::LatencyResponse> = true;
template <>
inline constexpr bool is_answer_record<stat::ErrorStats> = true;
template <>
inline constexpr bool is_answer_record<stat::BackendSummary> = true;
template <>
inline constexpr bool is_answer_record<stat::BackendListResponse> = true;

template <>
const RecordDesc<stat::CacheStats>& describe<stat::CacheStats>();
template <>
const RecordDesc<stat::LatencyStats>& describe<stat::LatencyStats>();
template <>
const RecordDesc<stat::LatencyResponse>& describe<stat::LatencyResponse>();
template <>
const RecordDesc<stat::ErrorStats>& describe<stat::ErrorStats>();
template <>
const RecordDesc<stat::BackendSummary>& describe<stat::BackendSummary>();
template <>
const RecordDesc<stat::BackendListResponse>& describe<stat::BackendListResponse>();

}  // namespace corvane::cli::admin
