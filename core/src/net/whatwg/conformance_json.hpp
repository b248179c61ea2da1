#pragma once
// A small JSON reader for the URL conformance data in the tests. Strings keep
// what a JavaScript string would hold once read as a USVString: a lone
// surrogate escape becomes U+FFFD.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "util/utf8.hpp"

namespace corvane::net::whatwg::testing {

struct JsonValue {
    enum Kind { null, boolean, number, string, array, object } kind = null;
    bool flag = false;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    const JsonValue* find(const std::string& key) const {
        for (const auto& [k, v] : members)
            if (k == key) return &v;
        return nullptr;
    }
};

class JsonReader {
  public:
    explicit JsonReader(std::string text) : s_(std::move(text)) {}

    JsonValue read() {
        JsonValue v = value();
        skip();
        if (i_ != s_.size()) throw std::runtime_error("trailing characters");
        return v;
    }

    static JsonValue read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + path);
        std::stringstream ss;
        ss << in.rdbuf();
        return JsonReader(ss.str()).read();
    }

  private:
    void skip() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
            ++i_;
    }
    bool take(char c) {
        skip();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c))
            throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(i_));
    }
    unsigned hex4() {
        if (i_ + 4 > s_.size()) throw std::runtime_error("short escape");
        const unsigned v = static_cast<unsigned>(std::stoul(s_.substr(i_, 4), nullptr, 16));
        i_ += 4;
        return v;
    }
    std::string str() {
        expect('"');
        std::string out;
        while (i_ < s_.size() && s_[i_] != '"') {
            if (s_[i_] != '\\') {
                out.push_back(s_[i_++]);
                continue;
            }
            const char e = s_[++i_];
            ++i_;
            switch (e) {
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    char32_t cp = hex4();
                    if (cp >= 0xD800 && cp <= 0xDBFF && s_.compare(i_, 2, "\\u") == 0) {
                        const size_t back = i_;
                        i_ += 2;
                        const unsigned low = hex4();
                        if (low >= 0xDC00 && low <= 0xDFFF)
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        else
                            i_ = back;
                    }
                    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
                    utf8::append(out, cp);
                    break;
                }
                default:
                    out.push_back(e);
            }
        }
        expect('"');
        return out;
    }
    JsonValue value() {
        skip();
        JsonValue v;
        if (i_ >= s_.size()) throw std::runtime_error("unexpected end");
        const char c = s_[i_];
        if (c == '"') {
            v.kind = JsonValue::string;
            v.text = str();
        } else if (c == '[') {
            v.kind = JsonValue::array;
            ++i_;
            if (!take(']')) {
                do v.items.push_back(value());
                while (take(','));
                expect(']');
            }
        } else if (c == '{') {
            v.kind = JsonValue::object;
            ++i_;
            if (!take('}')) {
                do {
                    skip();
                    std::string key = str();
                    expect(':');
                    v.members.emplace_back(std::move(key), value());
                } while (take(','));
                expect('}');
            }
        } else if (s_.compare(i_, 4, "null") == 0) {
            i_ += 4;
        } else if (s_.compare(i_, 4, "true") == 0 || s_.compare(i_, 5, "false") == 0) {
            v.kind = JsonValue::boolean;
            v.flag = c == 't';
            i_ += v.flag ? 4 : 5;
        } else {
            v.kind = JsonValue::number;
            const size_t start = i_;
            while (i_ < s_.size() &&
                   std::string_view("+-.0123456789eE").find(s_[i_]) != std::string_view::npos)
                ++i_;
            v.text = s_.substr(start, i_ - start);
        }
        return v;
    }

    std::string s_;
    size_t i_ = 0;
};

}  // namespace corvane::net::whatwg::testing
