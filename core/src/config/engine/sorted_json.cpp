#include "config/engine/sorted_json.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include "config/engine/detail/json_parser.hpp"
#include "util/json_text.hpp"

namespace corvane::config {

namespace {
// Bytes that hold the place after a container's last element.
constexpr int kEndBytes = 5;
}  // namespace

// Reads the text through the engine's parser (its errors, positions and
// limits), keeping each value as one node: no value tree is built.
class SortedJson::Builder {
  public:
    Builder(SortedJson& doc, detail::JsonParser& in) : doc_(doc), in_(in) {}

    bool value() {
        switch (in_.peek()) {
            case '{':
                return container(Kind::Object, [&] {
                    Position pos, end;
                    return in_.object(pos, end, [&](const std::string& key, Position, Position) {
                        text(Kind::Key, key);
                        return value();
                    });
                });
            case '[':
                return container(Kind::Array, [&] {
                    Position pos, end;
                    return in_.array(pos, end, [&] { return value(); });
                });
            default:
                return scalar();
        }
    }

  private:
    template <class Elements>
    bool container(Kind kind, Elements elements) {
        Bytes& out = doc_.nodes_;
        out.push(uint8_t(kind));
        const uint64_t end_at = out.size();
        for (int k = 0; k < kEndBytes; ++k) out.push(0);
        if (!elements()) return false;
        // The place after the last element, where the next value starts.
        const uint64_t end = out.size();
        for (int k = 0; k < kEndBytes; ++k) out[end_at + uint64_t(k)] = uint8_t(end >> (8 * k));
        return true;
    }

    bool scalar() {
        Value v;
        if (!in_.value(v)) return false;
        Bytes& out = doc_.nodes_;
        switch (v.kind()) {
            case config::Kind::Null:
                out.push(uint8_t(Kind::Null));
                break;
            case config::Kind::Bool:
                out.push(uint8_t(v.as_bool() ? Kind::True : Kind::False));
                break;
            case config::Kind::Int: {
                const uint64_t bits = v.as_uint();  // the int64's bits
                out.push(uint8_t(Kind::Int));
                varint((bits << 1) ^ (0 - (bits >> 63)));  // zigzag: small magnitudes stay short
                break;
            }
            case config::Kind::UInt:
                out.push(uint8_t(Kind::UInt));
                varint(v.as_uint());
                break;
            case config::Kind::Float: {
                const uint64_t bits = std::bit_cast<uint64_t>(v.as_float());
                out.push(uint8_t(Kind::Float));
                for (int k = 0; k < 8; ++k) out.push(uint8_t(bits >> (8 * k)));
                break;
            }
            default:  // a string: the only other value a JSON text holds
                text(Kind::String, v.as_string());
                break;
        }
        return true;
    }

    void varint(uint64_t v) {
        while (v >= 0x80) {
            doc_.nodes_.push(uint8_t(v | 0x80));
            v >>= 7;
        }
        doc_.nodes_.push(uint8_t(v));
    }

    void text(Kind kind, std::string_view s) {
        doc_.nodes_.push(uint8_t(kind));
        // An answer repeats the same few keys in every object: each is kept
        // once and shared by offset. The number of keys kept so is bounded,
        // so that an answer of distinct keys costs no more than its text.
        if (kind == Kind::Key && s.size() <= kMaxSharedKey) {
            if (auto seen = shared_keys_.find(s); seen != shared_keys_.end()) {
                varint(seen->second);
                varint(s.size());
                return;
            }
            if (shared_keys_.size() < kMaxSharedKeys)
                shared_keys_.emplace(std::string(s), doc_.texts_.size());
        }
        varint(doc_.texts_.size());
        varint(s.size());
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
        if (doc_.nodes_.size() != 0) value(0, 0);
        flush();
    }

  private:
    static constexpr size_t kBlock = size_t(1) << 20;

    // One node read back: its kind, its number (Int, UInt, Float: the
    // value's bits; String, Key: the text's offset; Array, Object: the place
    // after its last element), its text's length, and where its own bytes end
    // (a container's first element, or the next node).
    struct Node {
        Kind kind;
        uint64_t bits = 0;
        uint64_t size = 0;
        uint64_t next = 0;
        // The place after the whole value.
        uint64_t after() const { return kind == Kind::Array || kind == Kind::Object ? bits : next; }
    };

    uint64_t varint(uint64_t& at) const {
        uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            const uint8_t b = doc_.nodes_[at++];
            v |= uint64_t(b & 0x7F) << shift;
            if (b < 0x80) return v;
        }
    }
    uint64_t fixed(uint64_t& at, int bytes) const {
        uint64_t v = 0;
        for (int k = 0; k < bytes; ++k) v |= uint64_t(doc_.nodes_[at++]) << (8 * k);
        return v;
    }
    Node node(uint64_t at) const {
        Node n{Kind(doc_.nodes_[at++])};
        switch (n.kind) {
            case Kind::Int:
            case Kind::UInt:
                n.bits = varint(at);
                break;
            case Kind::Float:
                n.bits = fixed(at, 8);
                break;
            case Kind::String:
            case Kind::Key:
                n.bits = varint(at);
                n.size = varint(at);
                break;
            case Kind::Array:
            case Kind::Object:
                n.bits = fixed(at, kEndBytes);
                break;
            default:
                break;
        }
        n.next = at;
        return n;
    }
    std::string_view text_of(const Node& n) const {
        return std::string_view(doc_.texts_).substr(size_t(n.bits), size_t(n.size));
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

    // Writes the value at `at`; returns the place after it.
    uint64_t value(uint64_t at, int depth) {
        const Node n = node(at);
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
            case Kind::Int:  // zigzag
                integer(int64_t((n.bits >> 1) ^ (0 - (n.bits & 1))));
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
                array(n, depth);
                break;
            case Kind::Object:
                object(n, depth);
                break;
        }
        if (out_.size() >= kBlock) flush();
        return n.after();
    }

    void array(const Node& n, int depth) {
        out_ += '[';
        if (n.next == n.bits) {
            out_ += ']';
            return;
        }
        for (uint64_t item = n.next; item != n.bits;) {
            if (item != n.next) out_ += ',';
            newline(depth + 1);
            item = value(item, depth + 1);
        }
        newline(depth);
        out_ += ']';
    }

    // A member: its key's text and where its value starts.
    struct Entry {
        std::string_view key;
        uint64_t value;
    };

    // The members in ascending byte order of their keys; of a repeated key
    // the last in the text (a stable order puts it last among its equals).
    void object(const Node& n, int depth) {
        // The members, in a list kept for the depth.
        if (members_.size() <= size_t(depth)) members_.resize(size_t(depth) + 1);
        std::vector<Entry>& members = members_[size_t(depth)];
        members.clear();
        for (uint64_t k = n.next; k != n.bits;) {
            const Node key = node(k);
            members.push_back(Entry{text_of(key), key.next});
            k = node(key.next).after();
        }
        const auto before = [](const Entry& a, const Entry& b) { return a.key < b.key; };
        if (members.size() <= 16) {
            // Most objects are small: sorted by insertion, in place.
            for (size_t k = 1; k < members.size(); ++k)
                for (size_t j = k; j > 0 && before(members[j], members[j - 1]); --j)
                    std::swap(members[j], members[j - 1]);
        } else {
            std::stable_sort(members.begin(), members.end(), before);
        }
        auto shadowed = [&](size_t k) {
            return k + 1 < members.size() && members[k].key == members[k + 1].key;
        };
        out_ += '{';
        bool first = true;
        for (size_t k = 0; k < members.size(); ++k) {
            if (shadowed(k)) continue;
            if (!first) out_ += ',';
            first = false;
            newline(depth + 1);
            quoted(members[k].key);
            out_ += ": ";
            value(members[k].value, depth + 1);
        }
        if (!first) newline(depth);
        out_ += '}';
    }

    const SortedJson& doc_;
    const std::function<void(std::string_view)>& sink_;
    std::string out_;
    std::deque<std::vector<Entry>> members_;  // (a deque: the lists stay in place)
};

void SortedJson::write(const std::function<void(std::string_view)>& sink) const {
    Writer(*this, sink).write();
}

}  // namespace corvane::config
