#pragma once
// A small PEM reader: the "-----BEGIN <label>-----" ... "-----END <label>-----"
// blocks of a text, in order, with their base64 content decoded. Text outside
// the blocks is ignored. Also the client-identity check used for TLS client
// certificates.
#include <string>
#include <string_view>
#include <vector>

#include "util/error.hpp"

namespace corvane::net {

struct PemBlock {
    std::string label;  // "CERTIFICATE", "PRIVATE KEY", ...
    std::string der;    // the decoded content
    std::string text;   // the block as written, BEGIN to END line inclusive
};

// Every block of `text`; fails on a malformed block (no END line, mismatched
// labels, bad base64) with the reader's reason.
Result<std::vector<PemBlock>> read_pem_blocks(std::string_view text);

bool is_private_key_label(std::string_view label);  // PKCS#1 (RSA), PKCS#8 or SEC1 (EC)

// A client identity read from PEM text: every certificate block in order
// forms the chain, the last private-key block is the key.
struct PemIdentity {
    std::vector<PemBlock> chain;
    PemBlock key;
};

// Fails with "Invalid identity PEM file" (malformed block), "No valid
// certificate was found" (a block of another kind) or "private key or
// certificate not found".
Result<PemIdentity> read_pem_identity(std::string_view text);

}  // namespace corvane::net
