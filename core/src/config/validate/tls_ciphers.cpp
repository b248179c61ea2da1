#include "config/validate/tls_ciphers.hpp"

#include <array>

#include "config/engine/value.hpp"
#include "tls/certified_key.hpp"

namespace corvane::config {
namespace {

constexpr std::array<std::string_view, 9> kRecognised = {
    "TLS_AES_256_GCM_SHA384",        "TLS_AES_128_GCM_SHA256",
    "TLS_CHACHA20_POLY1305_SHA256",  "ECDHE-ECDSA-AES256-GCM-SHA384",
    "ECDHE-ECDSA-AES128-GCM-SHA256", "ECDHE-ECDSA-CHACHA20-POLY1305",
    "ECDHE-RSA-AES256-GCM-SHA384",   "ECDHE-RSA-AES128-GCM-SHA256",
    "ECDHE-RSA-CHACHA20-POLY1305",
};

bool recognised(std::string_view name) {
    for (std::string_view r : kRecognised)
        if (r == name) return true;
    return false;
}

// A suite the TLS library does not implement, skipped without complaint.
bool silently_skipped(std::string_view name) {
    if (name.size() >= 4 && name.substr(0, 4) == "DHE-") return true;
    bool sha2 = name.find("-SHA256") != std::string_view::npos ||
                name.find("-SHA384") != std::string_view::npos;
    return sha2 && name.find("GCM") == std::string_view::npos;
}

std::string_view trim(std::string_view s) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

CipherListVerdict validate_tls_ciphers(std::string_view list) {
    std::vector<std::string_view> unknown;
    bool usable = false;
    size_t start = 0;
    while (start <= list.size()) {
        size_t colon = list.find(':', start);
        if (colon == std::string_view::npos) colon = list.size();
        std::string_view name = trim(list.substr(start, colon - start));
        start = colon + 1;
        if (name.empty()) continue;
        if (recognised(name)) {
            usable = true;
        } else if (!silently_skipped(name)) {
            unknown.push_back(name);
        }
    }
    if (!unknown.empty()) {
        std::string names;
        for (size_t i = 0; i < unknown.size(); ++i)
            names += (i ? ", " : "") + quote_debug(unknown[i]);
        std::string known;
        for (size_t i = 0; i < kRecognised.size(); ++i)
            known += (i ? ", " : "") + std::string(kRecognised[i]);
        return CipherListRefusal{
            names + (unknown.size() == 1 ? " is not a cipher name" : " are not cipher names") +
            " this build recognises. The configuration is refused, because ignoring an entry would "
            "serve a cipher "
            "set other than the one configured. Use a profile (\"modern\", \"intermediate\" or "
            "\"old\") or a "
            "colon-separated list of these names: " +
            known + ". DHE and CBC names from an OpenSSL list are accepted and skipped, because " +
            tls::kTlsLibraryName + " does not implement them"};
    }
    if (!usable) {
        return std::vector<std::string>{
            "no usable cipher is named, so the Intermediate default set is served instead "
            "(profiles are "
            "\"modern\", \"intermediate\" and \"old\"; TLS 1.2 names use the OpenSSL form, e.g. "
            "ECDHE-RSA-AES256-GCM-SHA384)"};
    }
    return std::vector<std::string>{};
}

std::string cipher_list_message(std::string_view list, std::string_view text) {
    return "[tls].ciphers = " + quote_debug(list) + ": " + std::string(text) + ".";
}

}  // namespace corvane::config
