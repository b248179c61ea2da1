// The PEM block reader and the client-identity reading.
#include "net/pem.hpp"

#include <gtest/gtest.h>

namespace corvane::net {
namespace {

std::string block(const std::string& label, const std::string& body) {
    return "-----BEGIN " + label + "-----\n" + body + "\n-----END " + label + "-----\n";
}

TEST(PemReader, ReadsBlocksInOrderAndSkipsTextAround) {
    std::string text = "leading words\n" + block("CERTIFICATE", "aGVs\nbG8=") + "between\r\n" +
                       block("EC PRIVATE KEY", "Proc-Type: 4,ENCRYPTED\nDEK-Info: X\n\nAAEC") + "trailing";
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
             std::string("-----BEGIN CERTIFICATE-----\naGVsbG8=\n"),                      // no END line
             std::string("-----BEGIN CERTIFICATE-----\naGVsbG8=\n-----END PRIVATE KEY-----\n"),  // labels differ
             block("CERTIFICATE", "aGV$bG8="),                                              // bad character
             block("CERTIFICATE", "aGVsbG8=x"),                                             // data after padding
             block("CERTIFICATE", "a"),                                                     // truncated group
             std::string("-----BEGIN A-----\n-----BEGIN B-----\n-----END B-----\n-----END A-----\n"),
         }) {
        EXPECT_FALSE(read_pem_blocks(text).ok()) << text;
    }
}

TEST(PemIdentity, ChainInOrderAndTheLastKey) {
    std::string text = block("PRIVATE KEY", "AQ==") + block("CERTIFICATE", "Ag==") + block("CERTIFICATE", "Aw==") +
                       block("RSA PRIVATE KEY", "BA==");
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
        {block("CERTIFICATE", "Ag==") + "-----BEGIN PRIVATE KEY-----\nAQ==\n", "Invalid identity PEM file"},
    };
    for (const auto& f : failures) {
        auto r = read_pem_identity(f.text);
        ASSERT_FALSE(r.ok()) << f.text;
        EXPECT_EQ(r.error().message(), f.reason) << f.text;
    }
}

}  // namespace
}  // namespace corvane::net
