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
        {Error::from(ProtoError::go_away(Bytes::from_static("too_many_data_frames"),
                                         Reason::ENHANCE_YOUR_CALM, I::Library)),
         "connection error detected: detected excessive load generating behavior "
         "(b\"too_many_data_frames\")"},
        {Error::from(ProtoError::go_away(Bytes(), Reason::NO_ERROR, I::Remote)),
         "connection error received: not a result of an error"},
        {Error::from(ProtoError::go_away(Bytes(), Reason::PROTOCOL_ERROR, I::User)),
         "connection error sent by user: unspecific protocol error detected"},
        {Error::from(ProtoError::reset(StreamId(3), Reason::CANCEL, I::Remote)),
         "stream error received: stream no longer needed"},
        {Error::from(ProtoError::reset(StreamId(3), Reason::CANCEL, I::User)),
         "stream error sent by user: stream no longer needed"},
        {Error::from(ProtoError::reset(StreamId(3), Reason(20), I::Library)),
         "stream error detected: unknown reason"},
        {Error::from(Reason::REFUSED_STREAM),
         "protocol error: refused stream before processing any application logic"},
        {Error::from(UserError::OverflowedStreamId), "user error: stream ID overflowed"},
        {Error::from(UserError::SendSettingsWhilePending),
         "user error: sending SETTINGS before received previous ACK"},
        {Error::from(io_error(IoErrorKind::ConnectionReset)), "connection reset"},
        {Error::from(io_error(IoErrorKind::Other, "bytes remaining on stream")),
         "bytes remaining on stream"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.e.display(), c.text);
}

TEST(Error, DiagnosticFormsAndReason) {
    const Error rst =
        Error::from(ProtoError::reset(StreamId(7), Reason::CANCEL, Initiator::Remote));
    EXPECT_EQ(rst.debug(), "Error { kind: Reset(StreamId(7), CANCEL, Remote) }");
    EXPECT_EQ(debug_string(Reason(14)), "Reason(0xe)");
    EXPECT_EQ(debug_string(Reason(20)), "Reason(0x14)");
    EXPECT_EQ(rst.reason(), Reason::CANCEL);
    EXPECT_EQ(Error::from(Reason::CANCEL).reason(), Reason::CANCEL);
    EXPECT_EQ(Error::from(UserError::Rejected).reason(), std::nullopt);
    const Error io = Error::from(io_error(IoErrorKind::ConnectionReset));
    EXPECT_EQ(io.reason(), std::nullopt);
    ASSERT_TRUE(io.is_io());
    EXPECT_EQ(io.into_io(), (IoError{IoErrorKind::ConnectionReset, ""}));
    EXPECT_EQ(debug_string(io_error(IoErrorKind::Other, "x")), "Io(Other, Some(\"x\"))");
}

}  // namespace
}  // namespace corvane::h2
