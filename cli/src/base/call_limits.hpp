#pragma once
// The time limits of one admin API call, shared by every command that makes
// one: connecting (TCP, TLS and the HTTP/2 preface) and the whole call.
#include <chrono>

namespace corvane::cli {

inline constexpr std::chrono::seconds kAdminConnectTimeout{5};
inline constexpr std::chrono::seconds kAdminCallTimeout{30};

}  // namespace corvane::cli
