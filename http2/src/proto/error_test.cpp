#include "proto/error.hpp"

#include <gtest/gtest.h>

namespace corvane::h2 {
namespace {

TEST(Error, DisplayTexts) {
  using I = Initiator;
  struct Case {
    Error e;
    std::string text;
  };
  const Case cases[] = {
      {Error::from(ProtoError::go_away("too_many_data_frames", reason::ENHANCE_YOUR_CALM, I::Library)),
       "connection error detected: detected excessive load generating behavior (b\"too_many_data_frames\")"},
      {Error::from(ProtoError::go_away("", reason::NO_ERROR, I::Remote)),
       "connection error received: not a result of an error"},
      {Error::from(ProtoError::go_away("", reason::PROTOCOL_ERROR, I::User)),
       "connection error sent by user: unspecific protocol error detected"},
      {Error::from(ProtoError::reset(3, reason::CANCEL, I::Remote)), "stream error received: stream no longer needed"},
      {Error::from(ProtoError::reset(3, reason::CANCEL, I::User)), "stream error sent by user: stream no longer needed"},
      {Error::from(ProtoError::reset(3, Reason{20}, I::Library)), "stream error detected: unknown reason"},
      {Error::from(reason::REFUSED_STREAM), "protocol error: refused stream before processing any application logic"},
      {Error::from(UserError::OverflowedStreamId), "user error: stream ID overflowed"},
      {Error::from(UserError::SendSettingsWhilePending), "user error: sending SETTINGS before received previous ACK"},
      {Error::from(ProtoError::io(IoKind::ConnectionReset)), "connection reset"},
      {Error::from(ProtoError::io(IoKind::Other, "bytes remaining on stream")), "bytes remaining on stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.e.display(), c.text);
}

TEST(Error, DebugDataEscapes) {
  EXPECT_EQ(byte_string_debug(std::string("a\0\t\n\r\"\\\x7f\xff", 9)), "b\"a\\0\\t\\n\\r\\\"\\\\\\x7f\\xff\"");
}

TEST(Error, DiagnosticFormsAndReason) {
  const Error rst = Error::from(ProtoError::reset(7, reason::CANCEL, Initiator::Remote));
  EXPECT_EQ(rst.debug(), "Error { kind: Reset(StreamId(7), CANCEL, Remote) }");
  EXPECT_EQ(Reason{14}.fmt_debug(), "Reason(0xe)");
  EXPECT_EQ(Reason{20}.fmt_debug(), "Reason(0x14)");
  EXPECT_EQ(rst.reason(), reason::CANCEL);
  EXPECT_EQ(Error::from(reason::CANCEL).reason(), reason::CANCEL);
  EXPECT_EQ(Error::from(UserError::Rejected).reason(), std::nullopt);
  const Error io = Error::from(ProtoError::io(IoKind::ConnectionReset));
  EXPECT_EQ(io.reason(), std::nullopt);
  ASSERT_TRUE(io.is_io());
  EXPECT_EQ(io.into_io(), (IoError{IoKind::ConnectionReset, std::nullopt}));
  EXPECT_EQ(ProtoError::io(IoKind::Other, "x").debug(), "Io(Other, Some(\"x\"))");
}

}  // namespace
}  // namespace corvane::h2
