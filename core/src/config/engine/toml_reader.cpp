#include "config/engine/toml_reader.hpp"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "util/ascii_class.hpp"

namespace corvane::config {
namespace {

// Same bound as the JSON reader: the root table counts as the first level.
constexpr unsigned kMaxDepth = 128;

struct TooDeep {
    toml::source_region where;
};

// The nesting that a text builds, measured on the text itself: the parser
// recurses once per level when it finishes a document, so a hostile depth
// must be refused before it parses. Table headers, dotted keys (inline ones
// included), arrays and inline tables count; the count may fall short of the
// tree's depth (an array of tables adds a level per element table, so the
// tree holds at most twice the count), never exceed it. The exact check on
// the parsed tree decides when the count went past half the limit, and what
// passes here stays within a few hundred levels.
class DepthScan {
  public:
    explicit DepthScan(std::string_view text) : t_(text) {}

    // The byte offset where the nesting first passes the limit, if anywhere.
    std::optional<size_t> first_too_deep() {
        size_t table = 1;  // the root
        while (i_ < t_.size()) {
            skip_blanks();
            if (i_ >= t_.size()) break;
            const char c = t_[i_];
            if (c == '\n' || c == '\r') {
                ++i_;
            } else if (c == '#') {
                skip_line();
            } else if (c == '[') {
                const size_t at = i_;
                i_ += at + 1 < t_.size() && t_[at + 1] == '[' ? 2 : 1;
                table = 1 + key_components();
                if (passes_limit(table)) return at;
                skip_line();
            } else {
                const size_t at = i_;
                const size_t components = key_components();
                if (components == 0) {
                    skip_line();
                    continue;
                }
                const size_t holder = table + components - 1;
                if (passes_limit(holder)) return at;
                skip_blanks();
                if (i_ < t_.size() && t_[i_] == '=') {
                    ++i_;
                    if (auto deep = value(holder)) return deep;
                } else {
                    skip_line();
                }
            }
        }
        return std::nullopt;
    }

    // The deepest nesting the scan met.
    size_t deepest() const { return deepest_; }

  private:
    // Notes a nesting depth met; true when it passes the limit.
    bool passes_limit(size_t depth) {
        deepest_ = std::max(deepest_, depth);
        return depth > kMaxDepth;
    }

    // What each byte is to the scan: a bare-key character, or one that a
    // value's scan must stop at.
    enum : uint8_t { kBare = 1, kStop = 2 };
    static constexpr std::array<uint8_t, 256> kClass = [] {
        std::array<uint8_t, 256> c{};
        for (int b = 0; b < 256; ++b)
            if (ascii::is_alnum(char(b)) || b == '_' || b == '-') c[size_t(b)] = kBare;
        for (unsigned char b : std::string_view("\n#\"'[]{},")) c[b] = kStop;
        return c;
    }();
    static bool bare(char c) { return kClass[static_cast<unsigned char>(c)] == kBare; }
    static bool stop(char c) { return kClass[static_cast<unsigned char>(c)] == kStop; }
    bool at(std::string_view word) const { return t_.substr(i_, word.size()) == word; }
    void skip_blanks() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t')) ++i_;
    }
    void skip_line() { i_ = std::min(t_.find('\n', i_), t_.size()); }

    // Skips the string that starts at `i_`, one-line or multi-line.
    void string() {
        const char q = t_[i_];
        const bool escapes = q == '"';
        const std::string_view triple = escapes ? "\"\"\"" : "'''";
        const bool multi = at(triple);
        i_ += multi ? 3 : 1;
        while (i_ < t_.size()) {
            if (escapes && t_[i_] == '\\') {
                i_ += 2;
            } else if (multi ? at(triple) : t_[i_] == q) {
                i_ += multi ? 3 : 1;
                while (multi && i_ < t_.size() && t_[i_] == q)
                    ++i_;  // up to two quotes end the content
                return;
            } else if (!multi && t_[i_] == '\n') {
                return;
            } else {
                ++i_;
            }
        }
    }

    // Reads a dotted key; returns its number of components (0: no key).
    size_t key_components() {
        size_t n = 0;
        for (;;) {
            skip_blanks();
            if (i_ >= t_.size()) break;
            if (t_[i_] == '"' || t_[i_] == '\'') {
                string();
            } else if (bare(t_[i_])) {
                while (i_ < t_.size() && bare(t_[i_])) ++i_;
            } else {
                break;
            }
            ++n;
            skip_blanks();
            if (i_ >= t_.size() || t_[i_] != '.') break;
            ++i_;
        }
        return n;
    }

    // Skips one value whose holder sits at depth `holder`, measuring the
    // arrays and inline tables it opens and the dotted keys inside them.
    std::optional<size_t> value(size_t holder) {
        std::vector<std::pair<char, size_t>> open;  // kind and depth of each open container
        size_t current = holder;
        while (i_ < t_.size()) {
            const char c = t_[i_];
            if (c == '\n' && open.empty()) return std::nullopt;
            if (c == '#') {
                skip_line();
            } else if (c == '"' || c == '\'') {
                string();
            } else if (c == '[' || c == '{') {
                open.emplace_back(c, current + 1);
                current = open.back().second;
                if (passes_limit(current)) return i_;
                ++i_;
                if (c == '{' && passes_limit(current = inline_key(current))) return i_;
            } else if (c == ']' || c == '}') {
                if (!open.empty()) open.pop_back();
                current = open.empty() ? holder : open.back().second;
                ++i_;
            } else if (c == ',' && !open.empty() && open.back().first == '{') {
                ++i_;
                if (passes_limit(current = inline_key(open.back().second))) return i_;
            } else {
                ++i_;
                while (i_ < t_.size() && !stop(t_[i_])) ++i_;
            }
        }
        return std::nullopt;
    }

    // After "{" or "," in an inline table at depth `table`: the holder of
    // the value of the key that follows.
    size_t inline_key(size_t table) {
        const size_t components = key_components();
        return components == 0 ? table : table + components - 1;
    }

    std::string_view t_;
    size_t i_ = 0;
    size_t deepest_ = 1;
};

Position position_at(std::string_view text, size_t offset) {
    uint32_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

Position position_of(const toml::source_region& src) {
    return {uint32_t(src.begin.line), uint32_t(src.begin.column)};
}

Position end_of(const toml::source_region& src) {
    // The library reports the position just past the value.
    uint32_t col = src.end.column > 1 ? uint32_t(src.end.column - 1) : uint32_t(src.end.column);
    return {uint32_t(src.end.line), col};
}

bool is_container(const toml::node& node) { return node.is_table() || node.is_array(); }

// Dotted keys and table headers build nesting the parser does not bound, so
// the depth is measured without recursion before the tree is converted.
const toml::node* first_too_deep(const toml::node& root) {
    std::vector<std::pair<const toml::node*, unsigned>> pending{{&root, 1}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxDepth && is_container(*node)) return node;
        if (const auto* tbl = node->as_table())
            for (auto&& [key, child] : *tbl) pending.emplace_back(&child, depth + 1);
        else if (const auto* arr = node->as_array())
            for (const toml::node& child : *arr) pending.emplace_back(&child, depth + 1);
    }
    return nullptr;
}

// Empties the parsed tree deepest containers first, so that destroying it
// never recurses far: the library's own destructors recurse once per level.
void dismantle(toml::table& root) {
    std::vector<toml::node*> order{&root};
    for (size_t i = 0; i < order.size(); ++i) {
        if (auto* tbl = order[i]->as_table())
            for (auto&& [key, child] : *tbl) order.push_back(&child);
        else if (auto* arr = order[i]->as_array())
            for (toml::node& child : *arr) order.push_back(&child);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (auto* tbl = (*it)->as_table())
            tbl->clear();
        else if (auto* arr = (*it)->as_array())
            arr->clear();
    }
}

Value convert(toml::node& node, unsigned depth);

// The value of one node, without its position.
Value converted(toml::node& node, unsigned depth) {
    switch (node.type()) {
        case toml::node_type::table: {
            Value out = Value::table();
            auto& tbl = *node.as_table();
            std::vector<Member>& members = out.members();
            members.reserve(tbl.size());
            for (auto&& [key, child] : tbl)
                members.push_back(Member{std::string(key.str()), position_of(key.source()),
                                         end_of(key.source()), convert(child, depth + 1)});
            tbl.clear();
            return out;
        }
        case toml::node_type::array: {
            Value out = Value::array();
            auto& arr = *node.as_array();
            std::vector<Value>& items = out.items();
            items.reserve(arr.size());
            for (toml::node& child : arr) items.push_back(convert(child, depth + 1));
            arr.clear();
            return out;
        }
        case toml::node_type::string:
            return Value(std::move(node.as_string()->get()));
        case toml::node_type::integer:
            return Value(int64_t(node.as_integer()->get()));
        case toml::node_type::floating_point:
            return Value(double(node.as_floating_point()->get()));
        case toml::node_type::boolean:
            return Value(bool(node.as_boolean()->get()));
        case toml::node_type::date:
        case toml::node_type::time:
        case toml::node_type::date_time: {
            std::ostringstream text;
            if (auto* d = node.as_date())
                text << d->get();
            else if (auto* t = node.as_time())
                text << t->get();
            else
                text << node.as_date_time()->get();
            return Value::datetime(text.str());
        }
        case toml::node_type::none:
            break;
    }
    return Value();
}

// Converts the parsed tree into a `Value` tree, taking the strings over and
// emptying each container once it is converted, so the two trees never both
// hold the whole document.
Value convert(toml::node& node, unsigned depth) {
    if (depth > kMaxDepth && is_container(node)) throw TooDeep{node.source()};
    Value out = converted(node, depth);
    out.pos = position_of(node.source());
    out.end = end_of(node.source());
    return out;
}

std::string too_deep_message() {
    return "recursion limit exceeded: tables and arrays nest deeper than " +
           std::to_string(kMaxDepth) + " levels";
}

}  // namespace

ReadResult<Value> parse_toml(std::string_view text) {
    DepthScan scan(text);
    if (auto deep = scan.first_too_deep())
        return ReadError(too_deep_message(), position_at(text, *deep));
    try {
        toml::table doc = toml::parse(text);
        // Each level the scan counts stands for at most two in the tree (a
        // key naming an array of tables: the array and its last table), so
        // the tree is walked only when the scan went past half the limit.
        const toml::node* deep = scan.deepest() * 2 > kMaxDepth ? first_too_deep(doc) : nullptr;
        if (deep) {
            TooDeep error{deep->source()};
            dismantle(doc);
            throw error;
        }
        Value root = convert(doc, 1);
        root.pos = {1, 1};
        return root;
    } catch (const TooDeep& e) {
        return ReadError(too_deep_message(), position_of(e.where));
    } catch (const toml::parse_error& e) {
        return ReadError(std::string(e.description()), position_of(e.source()));
    }
}

}  // namespace corvane::config
