#pragma once
// Header block loading: fills the HeaderBlock of a received HEADERS or
// PUSH_PROMISE frame from its HPACK fragments, with the HTTP/2 message
// checks and the two header-list limits.
//
// A malformed block is still decoded to its end, because the HPACK table is
// shared by the whole connection while a malformed message costs only its
// stream.
#include <cstddef>
#include <optional>

#include "bytes/bytes.hpp"
#include "frame/frame_error.hpp"
#include "frame/headers.hpp"
#include "hpack/decoder.hpp"

namespace corvane::h2 {

// Decodes what `src` holds into `block` (consuming `src` from its front) and
// returns nothing on success, or Hpack (the decoder's error, NeedMore
// included), HeaderListWayTooLarge or MalformedMessage, in that priority.
//
// `malformed` is set when this call met a malformed field, whatever the
// outcome, so a caller that waits for more fragments keeps the mark.
// `last_fragment` false means CONTINUATION frames follow: an empty literal
// name is then a malformed field and decoding goes on after it; in the last
// fragment it is the decoder's NeedMore error.
std::optional<FrameError> load_hpack(HeaderBlock& block, Bytes& src, size_t max_header_list_size,
                                     hpack::Decoder& decoder, bool& malformed,
                                     bool last_fragment = true);

// The size a pseudo-header counts for in the header list.
size_t pseudo_size(const Pseudo& pseudo);

}  // namespace corvane::h2
