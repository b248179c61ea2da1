#include "config/engine/sorted_json.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <map>
#include <vector>

#include "config/engine/detail/json_parser.hpp"
#include "util/json_text.hpp"

namespace corvane::config {

// Reads the text through the engine's parser (its errors, positions and
// limits), keeping each value as one node: no value tree is built.
class SortedJson::Builder {
  public:
    Builder(SortedJson& doc, detail::JsonParser& in) : doc_(doc), in_(in) {}

    bool value() {
        switch (in_.peek()) {
            case '{':
                return container(Kind::Object, [&](uint64_t& count) {
                    Position pos, end;
                    return in_.object(pos, end, [&](const std::string& key, Position, Position) {
                        ++count;
                        text(Kind::Key, key);
                        return value();
                    });
                });
            case '[':
                return container(Kind::Array, [&](uint64_t& count) {
                    Position pos, end;
                    return in_.array(pos, end, [&] {
                        ++count;
                        return value();
                    });
                });
            default:
                return scalar();
        }
    }

  private:
    template <class Elements>
    bool container(Kind kind, Elements elements) {
        const size_t at = doc_.nodes_.size();
        doc_.nodes_.push_back(Node{0, 0, kind});
        uint64_t count = 0;
        if (!elements(count)) return false;
        Node& node = doc_.nodes_[at];
        node.bits = count;
        node.size = uint32_t(doc_.nodes_.size());
        return true;
    }

    bool scalar() {
        Value v;
        if (!in_.value(v)) return false;
        switch (v.kind()) {
            case config::Kind::Null:
                doc_.nodes_.push_back(Node{0, 0, Kind::Null});
                break;
            case config::Kind::Bool:
                doc_.nodes_.push_back(Node{0, 0, v.as_bool() ? Kind::True : Kind::False});
                break;
            case config::Kind::Int:
                doc_.nodes_.push_back(Node{v.as_uint(), 0, Kind::Int});
                break;
            case config::Kind::UInt:
                doc_.nodes_.push_back(Node{v.as_uint(), 0, Kind::UInt});
                break;
            case config::Kind::Float:
                doc_.nodes_.push_back(Node{std::bit_cast<uint64_t>(v.as_float()), 0, Kind::Float});
                break;
            default:  // a string: the only other value a JSON text holds
                text(Kind::String, v.as_string());
                break;
        }
        return true;
    }

    void text(Kind kind, std::string_view s) {
        // An answer repeats the same few keys in every object: each is kept
        // once and shared by offset. The number of keys kept so is bounded,
        // so that an answer of distinct keys costs no more than its text.
        if (kind == Kind::Key && s.size() <= kMaxSharedKey) {
            if (auto seen = shared_keys_.find(s); seen != shared_keys_.end()) {
                doc_.nodes_.push_back(Node{seen->second, uint32_t(s.size()), kind});
                return;
            }
            if (shared_keys_.size() < kMaxSharedKeys)
                shared_keys_.emplace(std::string(s), doc_.texts_.size());
        }
        doc_.nodes_.push_back(Node{doc_.texts_.size(), uint32_t(s.size()), kind});
        doc_.texts_.append(s);
    }

    static constexpr size_t kMaxSharedKey = 64;
    static constexpr size_t kMaxSharedKeys = 4096;
    SortedJson& doc_;
    detail::JsonParser& in_;
    std::map<std::string, uint64_t, std::less<>> shared_keys_;
};

ReadResult<SortedJson> SortedJson::parse(std::string_view text) {
    SortedJson doc;
    const JsonOptions options;
    detail::JsonParser in(text, options);
    Builder builder(doc, in);
    if (!in.begin_document() || !builder.value() || !in.end_document()) return in.take_error();
    doc.texts_.shrink_to_fit();
    return doc;
}

// Writes the nodes as `write_json` writes a value tree: two-space
// indentation, empty containers as `[]` and `{}`, each string escaped the
// one JSON way.
class SortedJson::Writer {
  public:
    Writer(const SortedJson& doc, const std::function<void(std::string_view)>& sink)
        : doc_(doc), sink_(sink) {
        out_.reserve(kBlock + 4096);
    }

    void write() {
        if (!doc_.nodes_.empty()) value(0, 0);
        flush();
    }

  private:
    static constexpr size_t kBlock = size_t(1) << 20;

    std::string_view text_of(const Node& n) const {
        return std::string_view(doc_.texts_).substr(size_t(n.bits), n.size);
    }
    // The index of the node after the value at `i`.
    size_t after(size_t i) const {
        const Node& n = doc_.nodes_[i];
        return n.kind == Kind::Array || n.kind == Kind::Object ? n.size : i + 1;
    }

    void flush() {
        if (!out_.empty()) sink_(out_);
        out_.clear();
    }
    void newline(int level) {
        out_ += '\n';
        out_.append(size_t(level) * 2, ' ');
    }
    void quoted(std::string_view text) {
        out_ += '"';
        const size_t plain = json::unescaped_prefix(text);
        out_.append(text.substr(0, plain));
        if (plain < text.size()) json::append_escaped(out_, text.substr(plain));
        out_ += '"';
    }
    template <class Integer>
    void integer(Integer v) {
        char buf[24];
        out_.append(buf, size_t(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
    }

    void value(size_t i, int depth) {
        const Node& n = doc_.nodes_[i];
        switch (n.kind) {
            case Kind::Null:
                out_ += "null";
                break;
            case Kind::False:
                out_ += "false";
                break;
            case Kind::True:
                out_ += "true";
                break;
            case Kind::Int:
                integer(int64_t(n.bits));
                break;
            case Kind::UInt:
                integer(n.bits);
                break;
            case Kind::Float: {
                const double d = std::bit_cast<double>(n.bits);
                out_ += std::isfinite(d) ? format_float(d) : std::string("null");
                break;
            }
            case Kind::String:
            case Kind::Key:
                quoted(text_of(n));
                break;
            case Kind::Array:
                array(i, depth);
                break;
            case Kind::Object:
                object(i, depth);
                break;
        }
        if (out_.size() >= kBlock) flush();
    }

    void array(size_t i, int depth) {
        const Node& n = doc_.nodes_[i];
        out_ += '[';
        if (n.bits == 0) {
            out_ += ']';
            return;
        }
        size_t item = i + 1;
        for (uint64_t k = 0; k < n.bits; ++k) {
            if (k) out_ += ',';
            newline(depth + 1);
            value(item, depth + 1);
            item = after(item);
        }
        newline(depth);
        out_ += ']';
    }

    // The members in ascending byte order of their keys; of a repeated key
    // the last in the text (a stable order puts it last among its equals).
    void object(size_t i, int depth) {
        const Node& n = doc_.nodes_[i];
        // The members' key nodes, in a list kept for the depth.
        if (keys_.size() <= size_t(depth)) keys_.resize(size_t(depth) + 1);
        std::vector<uint32_t>& keys = keys_[size_t(depth)];
        keys.clear();
        for (size_t k = i + 1; k < n.size; k = after(k + 1)) keys.push_back(uint32_t(k));
        const auto before = [&](uint32_t a, uint32_t b) {
            return text_of(doc_.nodes_[a]) < text_of(doc_.nodes_[b]);
        };
        if (keys.size() <= 16) {
            // Most objects are small: sorted by insertion, in place.
            for (size_t k = 1; k < keys.size(); ++k)
                for (size_t j = k; j > 0 && before(keys[j], keys[j - 1]); --j)
                    std::swap(keys[j], keys[j - 1]);
        } else {
            std::stable_sort(keys.begin(), keys.end(), before);
        }
        auto shadowed = [&](size_t k) {
            return k + 1 < keys.size() &&
                   text_of(doc_.nodes_[keys[k]]) == text_of(doc_.nodes_[keys[k + 1]]);
        };
        out_ += '{';
        bool first = true;
        for (size_t k = 0; k < keys.size(); ++k) {
            if (shadowed(k)) continue;
            if (!first) out_ += ',';
            first = false;
            newline(depth + 1);
            quoted(text_of(doc_.nodes_[keys[k]]));
            out_ += ": ";
            value(keys[k] + 1, depth + 1);
        }
        if (!first) newline(depth);
        out_ += '}';
    }

    const SortedJson& doc_;
    const std::function<void(std::string_view)>& sink_;
    std::string out_;
    std::deque<std::vector<uint32_t>> keys_;  // (a deque: the lists stay in place)
};

void SortedJson::write(const std::function<void(std::string_view)>& sink) const {
    Writer(*this, sink).write();
}

}  // namespace corvane::config
