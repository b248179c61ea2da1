#pragma once
// The data of a newtype variant of an externally tagged union: one value held
// under the variant's name, `{ header = "X-Id" }` / `{"header": "X-Id"}`.
//
//   struct HeaderName : Newtype<std::string> {};
//   using Key = std::variant<ClientIp, HeaderName>;   // read by `tagged<Key>`
//   Key k = HeaderName{"X-Id"};                       // std::get<HeaderName>(k).value
//
// The tagged-union codec (config/engine/union_codecs.hpp) reads and writes
// `value` with the default codec of T. Kept apart so that record headers can
// declare such alternatives without the engine's templates.
namespace corvane::config {

template <class T>
struct Newtype {
    using newtype_inner = T;
    T value{};
    friend bool operator==(const Newtype&, const Newtype&) = default;
};

}  // namespace corvane::config
