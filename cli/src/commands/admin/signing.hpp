#pragma once
// `admin sign`: the headers of a signed admin request.
//
// The signed text is five lines joined by "\n": method, path (with its query),
// timestamp (ms since the epoch), nonce (16 random bytes in hex), and
// "sha256=" with the body's digest (of the empty body when there is none).
// The signature is its HMAC-SHA256 under the secret.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/error.hpp"
#include "util/secret_string.hpp"

namespace corvane::cli::admin {

std::string hex_encode_lower(const unsigned char* bytes, size_t n);

struct SignatureHeaders {
    std::string timestamp;
    std::string nonce;
    std::string signature;
    std::string content_sha256;
};

// The headers for a given timestamp and nonce (deterministic; for tests and
// for `sign_admin_request`).
SignatureHeaders compute_signature(const SecretString& secret, std::string_view method,
                                   std::string_view path, std::optional<std::string_view> body,
                                   uint64_t timestamp_ms, std::string nonce_hex);

// The printed headers and note lines.
std::string format_signature(const SignatureHeaders& h, bool body_given);

// Takes the clock and the nonce, signs and prints to standard output.
void sign_admin_request(const SecretString& secret, std::string_view method, std::string_view path,
                        std::optional<std::string_view> body);

// Where the signing secret comes from; the first that applies wins: stdin,
// the file, then a non-empty `secret` (option or CORVANE_SIGNING_SECRET).
struct SecretSources {
    const SecretString* secret = nullptr;
    bool secret_typed_as_separate_argument = false;  // "--secret VALUE": warned about
    std::optional<std::string> file;
    bool from_stdin = false;
};

// The secret, or the message to print (unchanged, then a line end).
Result<SecretString> resolve_signing_secret(const SecretSources& sources);

// The exact bytes of --body-file, or "cannot read the request body from {}: {}".
Result<std::string> read_body_file(const std::string& path);

}  // namespace corvane::cli::admin
