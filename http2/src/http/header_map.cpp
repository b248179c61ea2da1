#include "http/header_map.hpp"

#include <unordered_map>

namespace corvane::h2 {

namespace {
// Below this many names a linear search beats hashing.
constexpr size_t kIndexFrom = 16;
}  // namespace

struct HeaderMap::Index {
    std::unordered_map<std::string_view, uint32_t> by_name;
};

HeaderMap::HeaderMap() = default;
HeaderMap::HeaderMap(HeaderMap&&) noexcept = default;
HeaderMap& HeaderMap::operator=(HeaderMap&&) noexcept = default;
HeaderMap::~HeaderMap() = default;

HeaderMap::HeaderMap(const HeaderMap& other)
    : fields_(other.fields_), heads_(other.heads_), tails_(other.tails_) {
    if (other.index_) rebuild_index();
}

HeaderMap& HeaderMap::operator=(const HeaderMap& other) {
    if (this != &other) {
        fields_ = other.fields_;
        heads_ = other.heads_;
        tails_ = other.tails_;
        index_.reset();
        if (other.index_) rebuild_index();
    }
    return *this;
}

void HeaderMap::rebuild_index() {
    index_ = std::make_unique<Index>();
    for (uint32_t i = 0; i < heads_.size(); ++i)
        index_->by_name.emplace(fields_[heads_[i]].name.view(), i);
}

uint32_t HeaderMap::find(std::string_view name) const {
    if (index_) {
        auto it = index_->by_name.find(name);
        return it == index_->by_name.end() ? kNone : it->second;
    }
    for (uint32_t i = 0; i < heads_.size(); ++i) {
        if (fields_[heads_[i]].name.view() == name) return i;
    }
    return kNone;
}

bool HeaderMap::append(Bytes name, HeaderValue value) {
    if (fields_.size() >= kMaxFields) return false;
    auto slot = static_cast<uint32_t>(fields_.size());
    uint32_t pos = find(name.view());
    fields_.push_back(Slot{std::move(name), std::move(value), kNone});
    if (pos != kNone) {
        fields_[tails_[pos]].next = slot;
        tails_[pos] = slot;
        return true;
    }
    heads_.push_back(slot);
    tails_.push_back(slot);
    if (index_) {
        index_->by_name.emplace(fields_[slot].name.view(),
                                static_cast<uint32_t>(heads_.size() - 1));
    } else if (heads_.size() >= kIndexFrom) {
        rebuild_index();
    }
    return true;
}

bool HeaderMap::append(std::string_view name, std::string_view value, bool sensitive) {
    return append(Bytes::copy_from(name), HeaderValue{Bytes::copy_from(value), sensitive});
}

const HeaderValue* HeaderMap::get(std::string_view name) const {
    uint32_t pos = find(name);
    return pos == kNone ? nullptr : &fields_[heads_[pos]].value;
}

std::vector<const HeaderValue*> HeaderMap::get_all(std::string_view name) const {
    std::vector<const HeaderValue*> out;
    uint32_t pos = find(name);
    if (pos == kNone) return out;
    for (uint32_t i = heads_[pos]; i != kNone; i = fields_[i].next)
        out.push_back(&fields_[i].value);
    return out;
}

bool operator==(const HeaderMap& a, const HeaderMap& b) {
    if (a.fields_.size() != b.fields_.size()) return false;
    for (size_t i = 0; i < a.fields_.size(); ++i) {
        const auto& x = a.fields_[i];
        const auto& y = b.fields_[i];
        if (x.name != y.name || x.value.bytes != y.value.bytes ||
            x.value.sensitive != y.value.sensitive)
            return false;
    }
    return true;
}

}  // namespace corvane::h2
