#pragma once
// All streams of one connection: a slot arena of Stream records plus an
// insertion-ordered map from identifier to slot (swap removal, positional
// access). The engine holds Keys, never references: every access resolves
// the key and checks that the slot still holds that stream, so a stale key
// stops the program instead of touching a reused slot.
//
//   Key k = store.insert(Stream(1, 65535, 65535));
//   store[k].state ...;  store.unlink(k);  store.remove(k);
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "proto/clock.hpp"
#include "proto/streams/stream.hpp"

namespace corvane::h2 {

class Store {
  public:
    explicit Store(Clock clock = system_clock()) : clock_(std::move(clock)) {}

    std::optional<Key> find(StreamId id) const;
    Key insert(Stream s);
    Stream& operator[](Key k);
    const Stream& operator[](Key k) const;
    bool contains(Key k) const;
    // Takes the identifier out of the map (no-op when absent).
    void unlink(Key k);
    // Frees the slot and drops the record.
    void remove(Key k);
    // Visits every linked stream in map order; f may unlink the stream it got.
    void for_each(const std::function<void(Key)>& f);
    size_t num_linked() const { return ids_.size(); }
    size_t num_records() const { return occupied_; }
    Instant now() const { return clock_(); }

  private:
    std::vector<std::optional<Stream>> slab_;
    std::vector<SlabIndex> free_;
    size_t occupied_ = 0;
    std::vector<std::pair<StreamId, SlabIndex>> ids_;
    std::unordered_map<uint32_t, size_t> pos_;  // by StreamId::value()
    Clock clock_;
};

// One intrusive queue of streams of a given kind; the link and the queued
// mark live in the Stream record, so queuing never allocates and a stream is
// at most once in each kind of queue.
template <class Kind>
class Queue {
  public:
    bool is_empty() const { return !ends_.has_value(); }
    std::optional<Key> peek() const {
        return ends_ ? std::optional<Key>(ends_->first) : std::nullopt;
    }

    void push_back(Store& store, Key k) {
        Stream& s = store[k];
        if (Kind::queued(s)) return;
        Kind::set_queued(s, true, store);
        if (ends_) {
            Kind::next(store[ends_->second]) = k;
            ends_->second = k;
        } else {
            ends_ = {k, k};
        }
    }

    void push_front(Store& store, Key k) {
        Stream& s = store[k];
        if (Kind::queued(s)) return;
        Kind::set_queued(s, true, store);
        if (ends_) {
            Kind::next(s) = ends_->first;
            ends_->first = k;
        } else {
            ends_ = {k, k};
        }
    }

    std::optional<Key> pop(Store& store) {
        if (!ends_) return std::nullopt;
        const Key head = ends_->first;
        Stream& s = store[head];
        if (head == ends_->second) {
            check(!Kind::next(s).has_value(), "assertion failed: N::next(&stream).is_none()");
            ends_.reset();
        } else {
            auto nxt = Kind::next(s);
            check(nxt.has_value(), "assertion failed: N::next(&stream).is_some()");
            Kind::next(s).reset();
            ends_->first = *nxt;
        }
        Kind::set_queued(s, false, store);
        return head;
    }

    explicit Queue(std::optional<std::pair<Key, Key>> ends = std::nullopt) : ends_(ends) {}

  private:
    std::optional<std::pair<Key, Key>> ends_;
};

namespace queue_kind {

#define CORVANE_H2_QUEUE_KIND(Name, link, mark)                                 \
    struct Name {                                                               \
        static std::optional<Key>& next(Stream& s) { return s.link; }           \
        static bool queued(const Stream& s) { return s.mark; }                  \
        static void set_queued(Stream& s, bool v, const Store&) { s.mark = v; } \
    };
CORVANE_H2_QUEUE_KIND(NextSend, next_pending_send, is_pending_send)
CORVANE_H2_QUEUE_KIND(NextSendCapacity, next_pending_send_capacity, is_pending_send_capacity)
CORVANE_H2_QUEUE_KIND(NextOpen, next_open, is_pending_open)
CORVANE_H2_QUEUE_KIND(NextAccept, next_pending_accept, is_pending_accept)
CORVANE_H2_QUEUE_KIND(NextWindowUpdate, next_window_update, is_pending_window_update)
#undef CORVANE_H2_QUEUE_KIND

// The reset-expiration queue's mark is the instant the stream was queued.
struct NextResetExpire {
    static std::optional<Key>& next(Stream& s) { return s.next_reset_expire; }
    static bool queued(const Stream& s) { return s.reset_at.has_value(); }
    static void set_queued(Stream& s, bool v, const Store& store) {
        if (v) {
            s.reset_at = store.now();
        } else {
            s.reset_at.reset();
        }
    }
};

}  // namespace queue_kind

}  // namespace corvane::h2
