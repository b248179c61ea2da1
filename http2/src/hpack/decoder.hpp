#pragma once
// The HPACK decoder of one connection (RFC 7541): turns header block
// fragments into headers, keeping the dynamic table in step with the peer's
// encoder.
//
//   hpack::Decoder decoder(4096);
//   Bytes buf = fragment;  // consumed from the front
//   auto err = decoder.decode(buf, [&](hpack::Header&& h) { use(h); return false; });
//   // on NeedMore, `buf` starts at the incomplete representation: append the
//   // next fragment and decode again.
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>

#include "bytes/bytes.hpp"
#include "hpack/decode_error.hpp"
#include "hpack/header.hpp"
#include "hpack/table.hpp"

namespace corvane::h2::hpack {

// A non-owning reference to the per-header step: returns true to stop.
class HeaderStep {
  public:
    // Binds any callable; a temporary lives for the call it is passed to.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, HeaderStep>>>
    HeaderStep(F&& f)  // NOLINT: implicit on purpose
        : obj_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* o, Header&& h) -> bool {
              return (*static_cast<std::remove_reference_t<F>*>(o))(std::move(h));
          }) {}
    bool operator()(Header&& h) const { return call_(obj_, std::move(h)); }

  private:
    void* obj_;
    bool (*call_)(void*, Header&&);
};

class Decoder {
  public:
    explicit Decoder(size_t size);
    ~Decoder();
    Decoder(Decoder&&) noexcept;
    Decoder& operator=(Decoder&&) noexcept;

    // A table size the local side announced and the peer acknowledged; when
    // one is already queued the larger stays.
    void queue_size_update(size_t size);

    // Decodes the representations in `src` from its front to its end,
    // removing each from `src` once complete and handing each header to
    // `step`. Returns nothing on success. A NeedMore error for missing input
    // leaves `src` starting at the incomplete representation.
    //
    // `resume` continues a fragment after an error the caller chose to pass
    // over (no queued size update is taken, and no size update is accepted).
    std::optional<HpackDecodeError> decode(Bytes& src, HeaderStep step, bool resume = false);

    // Whether the last error was an empty literal name: unlike the other
    // NeedMore errors its bytes have been taken from the input.
    bool failed_on_empty_name() const { return empty_name_; }

    const Table& table() const { return table_; }
    size_t last_max_update() const { return last_max_update_; }

  private:
    class Scratch;

    std::optional<size_t> max_size_update_;
    size_t last_max_update_;
    Table table_;
    std::unique_ptr<Scratch> scratch_;
    bool empty_name_ = false;
};

}  // namespace corvane::h2::hpack
