#include "config/engine/toml_reader.hpp"

#include <sstream>
#include <string>
#include <toml++/toml.h>
#include <vector>

namespace corvane::config {
namespace {

// Same bound as the JSON reader: the root table counts as the first level.
constexpr unsigned kMaxDepth = 128;

struct TooDeep {
    toml::source_region where;
};

Position position_of(const toml::source_region& src) {
    return {uint32_t(src.begin.line), uint32_t(src.begin.column)};
}

Position end_of(const toml::source_region& src) {
    // The library reports the position just past the value.
    uint32_t col = src.end.column > 1 ? uint32_t(src.end.column - 1) : uint32_t(src.end.column);
    return {uint32_t(src.end.line), col};
}

// Dotted keys and table headers build nesting the parser does not bound, so
// the depth is measured without recursion before the tree is converted.
const toml::node* first_too_deep(const toml::node& root) {
    std::vector<std::pair<const toml::node*, unsigned>> pending{{&root, 1}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxDepth) return node;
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
        if (auto* tbl = (*it)->as_table()) tbl->clear();
        else if (auto* arr = (*it)->as_array()) arr->clear();
    }
}

Value convert(const toml::node& node, unsigned depth) {
    if (depth > kMaxDepth) throw TooDeep{node.source()};
    Value out;
    switch (node.type()) {
        case toml::node_type::table: {
            out = Value::table();
            const auto& tbl = *node.as_table();
            out.members().reserve(tbl.size());
            for (auto&& [key, child] : tbl) {
                Member m;
                m.key = std::string(key.str());
                m.key_pos = position_of(key.source());
                m.key_end = end_of(key.source());
                m.value = convert(child, depth + 1);
                out.members().push_back(std::move(m));
            }
            break;
        }
        case toml::node_type::array: {
            out = Value::array();
            const auto& arr = *node.as_array();
            out.items().reserve(arr.size());
            for (const toml::node& child : arr) out.items().push_back(convert(child, depth + 1));
            break;
        }
        case toml::node_type::string: out = Value(std::string(node.as_string()->get())); break;
        case toml::node_type::integer: out = Value(int64_t(node.as_integer()->get())); break;
        case toml::node_type::floating_point: out = Value(double(node.as_floating_point()->get())); break;
        case toml::node_type::boolean: out = Value(bool(node.as_boolean()->get())); break;
        case toml::node_type::date:
        case toml::node_type::time:
        case toml::node_type::date_time: {
            std::ostringstream text;
            if (auto* d = node.as_date()) text << d->get();
            else if (auto* t = node.as_time()) text << t->get();
            else text << node.as_date_time()->get();
            out = Value::datetime(text.str());
            break;
        }
        case toml::node_type::none: break;
    }
    out.pos = position_of(node.source());
    out.end = end_of(node.source());
    return out;
}

std::string too_deep_message() {
    return "recursion limit exceeded: tables and arrays nest deeper than " + std::to_string(kMaxDepth) + " levels";
}

}  // namespace

ReadResult<Value> parse_toml(std::string_view text) {
    try {
        toml::table doc = toml::parse(text);
        if (const toml::node* deep = first_too_deep(doc)) {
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
