#pragma once
// An HTTP request method: one of the standard methods or an extension token.
#include <optional>
#include <string_view>

#include "bytes/bytes.hpp"

namespace corvane::h2 {

class Method {
  public:
    static Method get() { return Method(Bytes::from_static("GET")); }
    static Method post() { return Method(Bytes::from_static("POST")); }
    static Method connect() { return Method(Bytes::from_static("CONNECT")); }
    static Method options() { return Method(Bytes::from_static("OPTIONS")); }

    // A method from its text: a non-empty token (RFC 9110 tchar). Standard
    // methods share static text; nothing for an invalid token.
    static std::optional<Method> from_bytes(const Bytes& text);
    static std::optional<Method> from_text(std::string_view text) {
        return from_bytes(Bytes::copy_from(text));
    }

    std::string_view as_str() const { return text_.view(); }
    const Bytes& bytes() const { return text_; }
    bool is_connect() const { return as_str() == "CONNECT"; }

    friend bool operator==(const Method& a, const Method& b) { return a.as_str() == b.as_str(); }

  private:
    explicit Method(Bytes text) : text_(std::move(text)) {}
    Bytes text_;
};

}  // namespace corvane::h2
