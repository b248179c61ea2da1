/*
 * Checks the three BodyDecoder framings. Chunked decoding must give the same body and finish
 * however the input is split. Known-length and until-close bodies must end exactly where their
 * framing says. Malformed chunked framing must fail with a specific Beast error, after yielding
 * only the body bytes that came before the fault. The feed helper runs one decoder over a series
 * of pieces, keeps from each piece the decoded prefix that decode leaves at its start, and stops
 * at the first error.
 */
#include "net/body_decoder.hpp"

#include <gtest/gtest.h>

#include <boost/beast/http/error.hpp>
#include <string>
#include <vector>

namespace corvane::net {
namespace {

namespace http = boost::beast::http;

// The result of one feed run: the body gathered from all pieces, the first error (feeding stops
// there), and whether the decoder reported done after the last piece fed.
struct Outcome {
    std::string body;
    boost::system::error_code error;
    bool done = false;
};

// Feeds `wire` in pieces cut at `cuts`, each decoded where it lies in a
// buffer of its own, as the exchange does.
Outcome feed(BodyDecoder decoder, const std::string& wire, const std::vector<size_t>& cuts) {
    Outcome o;
    size_t from = 0;
    // Appending wire.size() makes the last piece run to the end. Cuts must ascend, and equal cuts
    // give an empty piece: a 10-byte wire cut at {3,3} is fed as [0,3), an empty piece, then
    // [3,10).
    std::vector<size_t> ends = cuts;
    ends.push_back(wire.size());
    for (size_t end : ends) {
        std::string piece = wire.substr(from, end - from);
        from = end;
        // decode moves the body bytes it finds to the front of the piece and returns their count,
        // so only piece[0,n) is body.
        const size_t n = decoder.decode(piece.data(), piece.size(), o.error);
        o.body.append(piece, 0, n);
        if (o.error) break;
    }
    o.done = decoder.done();
    return o;
}

TEST(BodyDecoder, ChunkedBodyIsTheSameWhateverTheSplit) {
    // The wire covers a chunk extension with and without a value, a size with leading zeros and a
    // trailing space, and two trailer fields after the last chunk. The expected body is 5 + 26 + 3
    // = 34 bytes.
    const std::string wire =
        "5\r\nhello\r\n"
        "1A;name=value;other\r\n" +
        std::string(26, 'x') +
        "\r\n"
        "0003 \r\nabc\r\n"
        "0\r\nTrailer-One: 1\r\nTrailer-Two: 2\r\n\r\n";
    const std::string body = "hello" + std::string(26, 'x') + "abc";
    // Each first cut position is paired with second cuts every seventh byte from it. Pieces of
    // every length, empty ones included, therefore end at every framing boundary, and ASSERT stops
    // at the first failing pair.
    for (size_t a = 0; a <= wire.size(); ++a) {
        for (size_t b = a; b <= wire.size(); b += 7) {
            const Outcome o = feed(BodyDecoder::chunked(), wire, {a, b});
            ASSERT_FALSE(o.error) << a << "," << b << ": " << o.error.message();
            ASSERT_EQ(o.body, body) << a << "," << b;
            ASSERT_TRUE(o.done) << a << "," << b;
        }
    }
}

TEST(BodyDecoder, EndsAndOverruns) {
    {
        // Bytes after the last chunk are not body, and are noticed.
        BodyDecoder d = BodyDecoder::chunked();
        // Only "ok" is returned: the last chunk ends the body, and the status line after it sets
        // overran() without setting an error.
        std::string wire = "2\r\nok\r\n0\r\n\r\nHTTP/1.1 200 OK";
        boost::system::error_code ec;
        EXPECT_EQ(d.decode(wire.data(), wire.size(), ec), 2u);
        EXPECT_EQ(wire.substr(0, 2), "ok");
        EXPECT_TRUE(d.done() && d.overran() && !ec);
    }
    {
        // A body of known length is never read past its end.
        BodyDecoder d = BodyDecoder::with_length(5);
        // read_limit caps a requested read at what the length still allows: 5, then 2 after "abc",
        // then 0 once done.
        EXPECT_EQ(d.read_limit(65536), 5u);
        std::string wire = "abc";
        boost::system::error_code ec;
        EXPECT_EQ(d.decode(wire.data(), wire.size(), ec), 3u);
        EXPECT_EQ(d.read_limit(65536), 2u);
        // closed() while 2 bytes are still owed reports a premature close.
        EXPECT_EQ(d.closed(), http::error::partial_message);
        wire = "de";
        EXPECT_EQ(d.decode(wire.data(), wire.size(), ec), 2u);
        EXPECT_TRUE(d.done() && !d.overran() && !ec);
        EXPECT_EQ(d.read_limit(65536), 0u);
    }
    {
        // A zero length is done before any decode.
        BodyDecoder d = BodyDecoder::with_length(0);
        EXPECT_TRUE(d.done());
    }
    {
        // A body without a length ends with the connection, not before.
        BodyDecoder d = BodyDecoder::until_close();
        // Until-close takes every byte as body, even bytes that look like chunk framing. It
        // becomes done only once closed() is called, which returns no error.
        std::string wire = "0\r\n\r\nanything";
        boost::system::error_code ec;
        EXPECT_EQ(d.decode(wire.data(), wire.size(), ec), wire.size());
        EXPECT_FALSE(d.done());
        EXPECT_FALSE(d.closed());
        EXPECT_TRUE(d.done());
    }
    {
        // A chunked body cut short by the close is an error.
        BodyDecoder d = BodyDecoder::chunked();
        std::string wire = "5\r\nhel";
        boost::system::error_code ec;
        // Chunk data is passed through before the chunk is complete: 3 bytes, "hel", of the
        // announced 5.
        EXPECT_EQ(d.decode(wire.data(), wire.size(), ec), 3u);
        EXPECT_EQ(d.closed(), http::error::partial_message);
    }
}

TEST(BodyDecoder, HostileFramingFailsAfterTheBodyBeforeIt) {
    struct Case {
        const char* what;
        std::string wire;
        std::string body;  // decoded before the error
        http::error error;
    };
    // "size beyond 64 bits" is 17 hex digits, one more than 64 bits hold. The endless extension
    // and trailers never end their line, so they must run into the decoder's limits.
    const Case cases[] = {
        {"no size", "\r\nabc", "", http::error::bad_chunk},
        {"not hexadecimal", "zz\r\nhello\r\n", "", http::error::bad_chunk},
        {"junk after the size", "5x\r\nhello\r\n", "", http::error::bad_chunk},
        {"size beyond 64 bits", "1" + std::string(16, '0') + "\r\n", "", http::error::bad_chunk},
        {"bare line feed after the size", "5\nhello\r\n", "", http::error::bad_chunk},
        {"bare line feed in an extension", "5;a\nhello\r\n", "", http::error::bad_chunk_extension},
        {"endless extension", "5;" + std::string(5000, 'e'), "", http::error::bad_chunk_extension},
        {"data longer than its size", "2\r\nhello\r\n", "he", http::error::bad_chunk},
        {"no line end after the data", "2\r\nhi\n\r\n", "hi", http::error::bad_chunk},
        {"endless trailers", "1\r\na\r\n0\r\nX: " + std::string(70 * 1024, 't'), "a",
         http::error::header_limit},
    };
    for (const Case& c : cases) {
        // Each case is fed whole, and after an error the decoder must not claim to be done.
        const Outcome o = feed(BodyDecoder::chunked(), c.wire, {});
        EXPECT_EQ(o.error, c.error) << c.what << ": " << o.error.message();
        EXPECT_EQ(o.body, c.body) << c.what;
        EXPECT_FALSE(o.done) << c.what;
    }
}

}  // namespace
}  // namespace corvane::net
