#pragma once
// The hpack-test-case corpus: stories of header blocks, with the wire bytes
// of some encoder (or none, in raw-data) and the headers each block holds.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/headers.hpp"
#include "testing/mini_json.hpp"

namespace corvane::h2::testing {

struct CorpusCase {
    std::string wire_hex;  // empty in raw-data
    std::optional<size_t> header_table_size;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct Story {
    std::filesystem::path path;
    std::vector<CorpusCase> cases;
};

inline std::filesystem::path corpus_dir() {
    return std::filesystem::path(CORVANE_TESTDATA_DIR) / "hpack-test-case";
}

inline Story load_story(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    Json doc = parse_json(ss.str());
    Story story{path, {}};
    for (const Json& c : doc.find("cases")->array) {
        CorpusCase cc;
        if (const Json* w = c.find("wire")) cc.wire_hex = w->string;
        if (const Json* t = c.find("header_table_size"))
            cc.header_table_size = static_cast<size_t>(t->number);
        for (const Json& h : c.find("headers")->array) {
            for (const auto& [k, v] : h.object) cc.headers.emplace_back(k, v.string);
        }
        story.cases.push_back(std::move(cc));
    }
    return story;
}

// A case's headers as a block to encode: the pseudo-headers in their slots,
// the rest as fields.
inline HeaderBlock header_block_of(const CorpusCase& c) {
    HeaderBlock b;
    for (const auto& [n, v] : c.headers) {
        Bytes value = Bytes::copy_from(v);
        if (n == ":method")
            b.pseudo.method = Method::from_text(v);
        else if (n == ":scheme")
            b.pseudo.scheme = value;
        else if (n == ":authority")
            b.pseudo.authority = value;
        else if (n == ":path")
            b.pseudo.path = value;
        else if (n == ":status")
            b.pseudo.status = static_cast<uint16_t>(std::stoi(v));
        else
            b.fields.append(n, v);
    }
    return b;
}

// Every story of the directories named, sorted by path.
inline std::vector<std::filesystem::path> story_paths(const std::vector<std::string>& dirs) {
    std::vector<std::filesystem::path> out;
    for (const auto& d : dirs) {
        for (const auto& e : std::filesystem::directory_iterator(corpus_dir() / d)) {
            if (e.path().extension() == ".json") out.push_back(e.path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The directories whose stories carry wire bytes.
inline std::vector<std::string> encoded_story_dirs() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(corpus_dir())) {
        if (e.is_directory() && e.path().filename() != "raw-data")
            out.push_back(e.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace corvane::h2::testing
