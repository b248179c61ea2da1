#include "proto/wire_types.hpp"

#include <array>
#include <cstdio>

namespace corvane::h2 {
namespace {

struct ReasonText {
  std::string_view name;
  std::string_view description;
};

constexpr std::array<ReasonText, 14> kReasons{{
    {"NO_ERROR", "not a result of an error"},
    {"PROTOCOL_ERROR", "unspecific protocol error detected"},
    {"INTERNAL_ERROR", "unexpected internal error encountered"},
    {"FLOW_CONTROL_ERROR", "flow-control protocol violated"},
    {"SETTINGS_TIMEOUT", "settings ACK not received in timely manner"},
    {"STREAM_CLOSED", "received frame when stream half-closed"},
    {"FRAME_SIZE_ERROR", "frame with invalid size"},
    {"REFUSED_STREAM", "refused stream before processing any application logic"},
    {"CANCEL", "stream no longer needed"},
    {"COMPRESSION_ERROR", "unable to maintain the header compression context"},
    {"CONNECT_ERROR", "connection established in response to a CONNECT request was reset or abnormally closed"},
    {"ENHANCE_YOUR_CALM", "detected excessive load generating behavior"},
    {"INADEQUATE_SECURITY", "security properties do not meet minimum requirements"},
    {"HTTP_1_1_REQUIRED", "endpoint requires HTTP/1.1"},
}};

}  // namespace

std::string_view Reason::name() const { return code < kReasons.size() ? kReasons[code].name : ""; }

std::string_view Reason::description() const {
  return code < kReasons.size() ? kReasons[code].description : "unknown reason";
}

std::string Reason::fmt_debug() const {
  if (code < kReasons.size()) return std::string(kReasons[code].name);
  char buf[32];
  std::snprintf(buf, sizeof buf, "Reason(0x%x)", code);
  return buf;
}

}  // namespace corvane::h2
