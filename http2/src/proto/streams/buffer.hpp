#pragma once
// A connection-wide slot arena of values chained per stream, and the per-stream
// chain (Deque) into it. One Buffer holds the outbound frames of every stream,
// another the received events; a Deque is just a head and a tail index, so a
// stream owns no allocation of its own.
//
//   Buffer<Frame> frames;  Deque q;
//   q.push_back(frames, f);  auto f2 = q.pop_front(frames);
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "proto/fatal.hpp"

namespace corvane::h2 {

template <class T>
class Buffer {
  public:
    struct Slot {
        T value;
        std::optional<size_t> next;
    };

    size_t insert(Slot s) {
        if (!free_.empty()) {
            const size_t k = free_.back();
            free_.pop_back();
            slots_[k].emplace(std::move(s));
            return k;
        }
        slots_.emplace_back(std::move(s));
        return slots_.size() - 1;
    }
    Slot& at(size_t k) {
        check(k < slots_.size() && slots_[k].has_value(), "invalid key");
        return *slots_[k];
    }
    Slot remove(size_t k) {
        Slot s = std::move(at(k));
        slots_[k].reset();
        free_.push_back(k);
        return s;
    }
    bool empty() const { return free_.size() == slots_.size(); }

  private:
    std::vector<std::optional<Slot>> slots_;
    std::vector<size_t> free_;
};

class Deque {
  public:
    bool is_empty() const { return !ends_.has_value(); }

    template <class T>
    void push_back(Buffer<T>& buf, T value) {
        const size_t k = buf.insert({std::move(value), std::nullopt});
        if (!ends_) {
            ends_ = {k, k};
        } else {
            buf.at(ends_->second).next = k;
            ends_->second = k;
        }
    }

    template <class T>
    void push_front(Buffer<T>& buf, T value) {
        const size_t k = buf.insert({std::move(value), std::nullopt});
        if (!ends_) {
            ends_ = {k, k};
        } else {
            buf.at(k).next = ends_->first;
            ends_->first = k;
        }
    }

    template <class T>
    std::optional<T> pop_front(Buffer<T>& buf) {
        if (!ends_) return std::nullopt;
        auto slot = buf.remove(ends_->first);
        if (ends_->first == ends_->second) {
            check(!slot.next.has_value(), "assertion failed: slot.next.is_none()");
            ends_.reset();
        } else {
            check(slot.next.has_value(), "invalid key");
            ends_->first = *slot.next;
        }
        return std::move(slot.value);
    }

    // The value at the front, without taking it.
    template <class T>
    T* front(Buffer<T>& buf) {
        return ends_ ? &buf.at(ends_->first).value : nullptr;
    }

  private:
    std::optional<std::pair<size_t, size_t>> ends_;  // head, tail
};

}  // namespace corvane::h2
