#include "proto/streams/store.hpp"

#include <string>

#include "proto/fatal.hpp"

namespace corvane::h2 {

std::optional<Key> Store::find(StreamId id) const {
    auto it = pos_.find(id.value());
    if (it == pos_.end()) return std::nullopt;
    return Key{ids_[it->second].second, id};
}

Key Store::insert(Stream s) {
    const StreamId id = s.id;
    SlabIndex index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
        slab_[index].emplace(std::move(s));
    } else {
        index = static_cast<SlabIndex>(slab_.size());
        slab_.emplace_back(std::move(s));
    }
    ++occupied_;
    check(pos_.emplace(id.value(), ids_.size()).second,
          "assertion failed: self.ids.insert(id, index).is_none()");
    ids_.emplace_back(id, index);
    return Key{index, id};
}

bool Store::contains(Key k) const {
    return k.index < slab_.size() && slab_[k.index].has_value() &&
           slab_[k.index]->id == k.stream_id;
}

Stream& Store::operator[](Key k) {
    if (!contains(k))
        fatal("dangling store key for stream_id=StreamId(" + std::to_string(k.stream_id.value()) +
              ")");
    return *slab_[k.index];
}

const Stream& Store::operator[](Key k) const { return const_cast<Store&>(*this)[k]; }

void Store::unlink(Key k) {
    auto it = pos_.find(k.stream_id.value());
    if (it == pos_.end()) return;
    const size_t p = it->second;
    pos_.erase(it);
    if (p + 1 != ids_.size()) {
        ids_[p] = ids_.back();
        pos_[ids_[p].first.value()] = p;
    }
    ids_.pop_back();
}

void Store::remove(Key k) {
    check(k.index < slab_.size() && slab_[k.index].has_value(), "invalid key");
    check(slab_[k.index]->id == k.stream_id,
          "assertion failed: `(left == right)` stream id of removed record");
    slab_[k.index].reset();
    free_.push_back(k.index);
    --occupied_;
}

void Store::for_each(const std::function<void(Key)>& f) {
    size_t len = ids_.size();
    size_t i = 0;
    while (i < len) {
        const auto [id, index] = ids_[i];
        f(Key{index, id});
        if (ids_.size() < len) {
            --len;
        } else {
            ++i;
        }
    }
}

}  // namespace corvane::h2
