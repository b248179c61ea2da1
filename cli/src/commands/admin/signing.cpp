#include "commands/admin/signing.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iostream>

#include "util/core_error.hpp"
#include "util/utf8.hpp"

namespace corvane::cli::admin {

namespace {

constexpr size_t kMaxSecretBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = 64 * 1024 * 1024;

std::string sha256_hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), digest, &len, EVP_sha256(), nullptr);
    return hex_encode_lower(digest, len);
}

// Reads all of `fd` into `out` (a std::string or a SecretString, whose growth
// wipes the old buffer), at most `limit` bytes. Returns the failure's text.
template <class Sink>
std::optional<std::string> read_all(int fd, Sink& out, size_t limit) {
    char buf[8192];
    std::optional<std::string> failure;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = io_error_text(errno);
            break;
        }
        if (out.size() + static_cast<size_t>(n) > limit) {
            failure = "larger than " + std::to_string(limit) + " bytes";
            break;
        }
        out.append(std::string_view(buf, static_cast<size_t>(n)));
    }
    secure_zero(buf, sizeof buf);
    return failure;
}

template <class Sink>
std::optional<std::string> read_file(const std::string& path, Sink& out, size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return io_error_text(errno);
    auto failure = read_all(fd, out, limit);
    ::close(fd);
    return failure;
}

// The text read as a secret: valid UTF-8, trailing CR/LF removed.
Result<SecretString> secret_from_raw(const SecretString& raw, const std::string& source_text,
                                     const std::string& empty_message) {
    std::string_view text = raw.view();
    if (!utf8::valid(text)) {
        return Error("cannot read the signing secret from " + source_text +
                     ": stream did not contain valid UTF-8");
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.empty()) return Error(empty_message);
    return SecretString(text);
}

}  // namespace

std::string hex_encode_lower(const unsigned char* bytes, size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0xF];
    }
    return out;
}

SignatureHeaders compute_signature(const SecretString& secret, std::string_view method,
                                   std::string_view path, std::optional<std::string_view> body,
                                   uint64_t timestamp_ms, std::string nonce_hex) {
    SignatureHeaders h;
    h.timestamp = std::to_string(timestamp_ms);
    h.nonce = std::move(nonce_hex);
    h.content_sha256 = sha256_hex(body.value_or(std::string_view()));
    std::string canonical;
    canonical.append(method)
        .append("\n")
        .append(path)
        .append("\n")
        .append(h.timestamp)
        .append("\n");
    canonical.append(h.nonce).append("\nsha256=").append(h.content_sha256);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    const std::string_view key = secret.view();
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(canonical.data()), canonical.size(), mac, &len);
    h.signature = hex_encode_lower(mac, len);
    secure_zero(mac, sizeof mac);
    return h;
}

std::string format_signature(const SignatureHeaders& h, bool body_given) {
    std::string out = "X-Corvane-Timestamp: " + h.timestamp + "\n";
    out += "X-Corvane-Nonce: " + h.nonce + "\n";
    out += "X-Corvane-Signature: " + h.signature + "\n";
    out += "X-Corvane-Content-SHA256: " + h.content_sha256 + "\n";
    out += "# (signature window is 60 s by default — refresh before sending)\n";
    if (body_given) out += "# (the body is covered: send exactly the bytes that were signed)\n";
    return out;
}

void sign_admin_request(const SecretString& secret, std::string_view method, std::string_view path,
                        std::optional<std::string_view> body) {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    unsigned char nonce[16];
    if (RAND_bytes(nonce, sizeof nonce) != 1) {
        // The system's random source failing is not recoverable here.
        std::abort();
    }
    const auto headers =
        compute_signature(secret, method, path, body, ms < 0 ? 0 : static_cast<uint64_t>(ms),
                          hex_encode_lower(nonce, sizeof nonce));
    std::cout << format_signature(headers, body.has_value()) << std::flush;
}

Result<SecretString> resolve_signing_secret(const SecretSources& src) {
    if (src.from_stdin) {
        SecretString raw;
        if (auto err = read_all(STDIN_FILENO, raw, kMaxSecretBytes)) {
            return Error("cannot read the signing secret from stdin: " + *err);
        }
        return secret_from_raw(raw, "stdin", "the signing secret read from stdin is empty");
    }
    if (src.file) {
        SecretString raw;
        if (auto err = read_file(*src.file, raw, kMaxSecretBytes)) {
            return Error("cannot read the signing secret from " + *src.file + ": " + *err);
        }
        return secret_from_raw(raw, *src.file, "the signing secret in " + *src.file + " is empty");
    }
    if (src.secret && !src.secret->empty()) {
        if (src.secret_typed_as_separate_argument) {
            std::cerr
                << "warning: --secret puts the signing secret in `ps` output and shell history. "
                   "Use "
                   "CORVANE_SIGNING_SECRET, --signing-secret-file or --signing-secret-stdin.\n"
                << std::flush;
        }
        return src.secret->clone();
    }
    return Error(
        "no signing secret: set CORVANE_SIGNING_SECRET, or pass --signing-secret-file or "
        "--signing-secret-stdin");
}

Result<std::string> read_body_file(const std::string& path) {
    std::string body;
    if (auto err = read_file(path, body, kMaxBodyBytes)) {
        return Error("cannot read the request body from " + path + ": " + *err);
    }
    return body;
}

}  // namespace corvane::cli::admin
