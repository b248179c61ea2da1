#pragma once
// A small PEM reader: the "-----BEGIN <label>-----" ... "-----END <label>-----"
// blocks of a text, in order, with their base64 content decoded. Text outside
// the blocks is ignored. Also the client-identity check used for TLS client
// certificates.
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.hpp"

namespace corvane::tls {

struct PemBlock {
    std::string label;  // "CERTIFICATE", "PRIVATE KEY", ...
    std::string der;    // the decoded content
    std::string text;   // the block as written, BEGIN to END line inclusive
};

// Every block of `text`; fails on a malformed block (no END line, mismatched
// labels, bad base64) with the reader's reason.
Result<std::vector<PemBlock>> read_pem_blocks(std::string_view text);

bool is_private_key_label(std::string_view label);

// The sections of a PEM file read the way a TLS server reads its certificate
// and key files: line by line from a stream, a BEGIN line must end in exactly
// five dashes, a section ends only at its own END line, sections of a label
// not listed in `known_section_labels` are skipped. Failures carry fixed
// texts, quoted inside the certificate and key loading messages.
struct PemSection {
    std::string label;
    std::string der;
};

// "CERTIFICATE", "PUBLIC KEY", "RSA PRIVATE KEY", "PRIVATE KEY", "EC PRIVATE
// KEY", "X509 CRL", "CERTIFICATE REQUEST", "ECHCONFIG".
bool is_known_section_label(std::string_view label);

// Largest base64 text of one section (256 MiB).
inline constexpr size_t kMaxPemSectionBase64 = 268435456;

class PemSectionReader {
  public:
    explicit PemSectionReader(std::istream& in, size_t max_section = kMaxPemSectionBase64)
        : in_(in), max_section_(max_section) {}
    // The next known section; false at the end of the input. On failure
    // `error()` holds one of "missing section end marker: [45, 45, ...]",
    // "illegal section start: [...]", "base64 decode error: ...", "I/O
    // error: ..." or "PEM section exceeds maximum allowed size of 256 MB".
    bool next(PemSection& out);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    bool fail(std::string text);
    std::istream& in_;
    size_t max_section_;
    std::string error_;
};  // PKCS#1 (RSA), PKCS#8 or SEC1 (EC)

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

}  // namespace corvane::tls
