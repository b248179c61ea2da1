// The PEM block reader and the client-identity reading.
#include "tls/pem.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace corvane::tls {
namespace {

std::string block(const std::string& label, const std::string& body) {
    return "-----BEGIN " + label + "-----\n" + body + "\n-----END " + label + "-----\n";
}

TEST(PemReader, ReadsBlocksInOrderAndSkipsTextAround) {
    std::string text = "leading words\n" + block("CERTIFICATE", "aGVs\nbG8=") + "between\r\n" +
                       block("EC PRIVATE KEY", "Proc-Type: 4,ENCRYPTED\nDEK-Info: X\n\nAAEC") +
                       "trailing";
    auto blocks = read_pem_blocks(text);
    ASSERT_TRUE(blocks.ok()) << blocks.error().joined();
    ASSERT_EQ(blocks->size(), 2u);
    EXPECT_EQ((*blocks)[0].label, "CERTIFICATE");
    EXPECT_EQ((*blocks)[0].der, "hello");
    EXPECT_EQ((*blocks)[0].text, block("CERTIFICATE", "aGVs\nbG8="));
    EXPECT_EQ((*blocks)[1].label, "EC PRIVATE KEY");
    EXPECT_EQ((*blocks)[1].der, std::string("\x00\x01\x02", 3));
    auto none = read_pem_blocks("no blocks at all");
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
}

TEST(PemReader, RefusesMalformedBlocks) {
    for (const std::string& text : {
             std::string("-----BEGIN CERTIFICATE-----\naGVsbG8=\n"),  // no END line
             std::string(
                 "-----BEGIN CERTIFICATE-----\naGVsbG8=\n-----END PRIVATE KEY-----\n"),  // labels
                                                                                         // differ
             block("CERTIFICATE", "aGV$bG8="),   // bad character
             block("CERTIFICATE", "aGVsbG8=x"),  // data after padding
             block("CERTIFICATE", "a"),          // truncated group
             std::string(
                 "-----BEGIN A-----\n-----BEGIN B-----\n-----END B-----\n-----END A-----\n"),
         }) {
        EXPECT_FALSE(read_pem_blocks(text).ok()) << text;
    }
}

TEST(PemIdentity, ChainInOrderAndTheLastKey) {
    std::string text = block("PRIVATE KEY", "AQ==") + block("CERTIFICATE", "Ag==") +
                       block("CERTIFICATE", "Aw==") + block("RSA PRIVATE KEY", "BA==");
    auto id = read_pem_identity(text);
    ASSERT_TRUE(id.ok()) << id.error().joined();
    ASSERT_EQ(id->chain.size(), 2u);
    EXPECT_EQ(id->chain[0].der, "\x02");
    EXPECT_EQ(id->chain[1].der, "\x03");
    EXPECT_EQ(id->key.label, "RSA PRIVATE KEY");

    struct Case {
        std::string text;
        const char* reason;
    };
    const Case failures[] = {
        {block("CERTIFICATE", "Ag=="), "private key or certificate not found"},
        {block("PRIVATE KEY", "AQ=="), "private key or certificate not found"},
        {"", "private key or certificate not found"},
        {block("CERTIFICATE", "Ag==") + block("PUBLIC KEY", "AQ==") + block("PRIVATE KEY", "AQ=="),
         "No valid certificate was found"},
        {block("CERTIFICATE", "Ag==") + "-----BEGIN PRIVATE KEY-----\nAQ==\n",
         "Invalid identity PEM file"},
    };
    for (const auto& f : failures) {
        auto r = read_pem_identity(f.text);
        ASSERT_FALSE(r.ok()) << f.text;
        EXPECT_EQ(r.error().message(), f.reason) << f.text;
    }
}

}  // namespace
}  // namespace corvane::tls

namespace corvane::tls {
namespace {

// Every section of `text` read by the server-side section reader, as
// "LABEL:der" items, or the reader's error.
std::string sections_of(const std::string& text) {
    std::istringstream in(text);
    PemSectionReader reader(in);
    std::string out;
    PemSection s;
    while (reader.next(s)) out += s.label + ":" + s.der + ";";
    return reader.failed() ? "error: " + reader.error() : out;
}

TEST(PemSectionReader, ReadsKnownSectionsAndFixedFailureTexts) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"junk\n" + block("CERTIFICATE", "aGVs\nbG8=") + block("PRIVATE KEY", "AQ=="),
         "CERTIFICATE:hello;PRIVATE KEY:\x01;"},
        // Unknown labels are skipped; a CRLF file and blanks after the dashes are fine.
        {block("OPENSSH PRIVATE KEY", "AQ==") +
             "-----BEGIN EC PRIVATE KEY----- \r\nAg==\r\n-----END EC PRIVATE KEY-----\r\n",
         "EC PRIVATE KEY:\x02;"},
        {"", ""},
        // A section ends only at its own END line.
        {"-----BEGIN CERTIFICATE-----\naGVsbG8=\n",
         "error: missing section end marker: [45, 45, 45, 45, 45, 69, 78, 68, 32, 67, 69, 82, 84, "
         "73, 70, 73, 67, 65, "
         "84, 69, 45, 45, 45, 45, 45]"},
        {"-----BEGIN X-----\n-----END Y-----\n",
         "error: missing section end marker: [45, 45, 45, 45, 45, 69, 78, 68, 32, 88, 45, 45, 45, "
         "45, 45]"},
        {"-----BEGIN CERTIFICATE----\nAQ==\n",
         "error: illegal section start: [45, 45, 45, 45, 45, 66, 69, 71, 73, 78, "
         "32, 67, 69, 82, 84, 73, 70, 73, 67, 65, 84, 69, 45, 45, 45, 45, 10]"},
        {block("CERTIFICATE", "aGV$bG8="), "error: base64 decode error: invalid base64 character"},
    };
    for (const Case& c : cases) EXPECT_EQ(sections_of(c.text), c.expected) << c.text;
}

TEST(PemSectionReader, RefusesAnOversizedSection) {
    // The limit is lowered for the test; the text names the real one.
    std::istringstream in("-----BEGIN CERTIFICATE-----\n" + std::string(64, 'A') + "\n" +
                          std::string(64, 'A') + "\n");
    PemSectionReader reader(in, 100);
    PemSection s;
    EXPECT_FALSE(reader.next(s));
    EXPECT_EQ(reader.error(), "PEM section exceeds maximum allowed size of 256 MB");
}

}  // namespace
}  // namespace corvane::tls
