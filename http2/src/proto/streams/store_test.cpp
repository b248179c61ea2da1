#include "proto/streams/store.hpp"

#include <gtest/gtest.h>

#include <set>

namespace corvane::h2 {
namespace {

using SendQueue = Queue<queue_kind::NextSend>;

struct StoreTest : ::testing::Test {
    Instant t0 = Instant{} + std::chrono::seconds(100);
    Store store{[this] { return t0; }};
    Key add(uint32_t id) { return store.insert(Stream(StreamId(id), 65535, 65535)); }
};

TEST_F(StoreTest, PushingAQueuedStreamChangesNothing) {
    SendQueue q;
    const Key a = add(1), b = add(3);
    q.push_back(store, a);
    q.push_back(store, b);
    q.push_back(store, a);  // already queued
    EXPECT_EQ(q.pop(store), a);
    EXPECT_EQ(q.pop(store), b);
    EXPECT_EQ(q.pop(store), std::nullopt);
}

TEST_F(StoreTest, PoppingTheOnlyStreamClearsMarkAndLink) {
    for (bool front : {false, true}) {
        SendQueue q;
        const Key a = add(front ? 5 : 7);
        front ? q.push_front(store, a) : q.push_back(store, a);
        EXPECT_TRUE(store[a].is_pending_send);
        EXPECT_EQ(q.pop(store), a);
        EXPECT_TRUE(q.is_empty());
        EXPECT_FALSE(store[a].is_pending_send);
        EXPECT_FALSE(store[a].next_pending_send.has_value());
    }
}

TEST_F(StoreTest, PushFrontServesFirst) {
    SendQueue q;
    const Key a = add(1), b = add(3), c = add(5);
    q.push_back(store, a);
    q.push_back(store, b);
    q.push_front(store, c);
    EXPECT_EQ(q.pop(store), c);
    EXPECT_EQ(q.pop(store), a);
    EXPECT_EQ(q.pop(store), b);
}

TEST_F(StoreTest, ResetExpirationMarkIsTheQueueingInstant) {
    Queue<queue_kind::NextResetExpire> q;
    const Key a = add(1);
    q.push_back(store, a);
    EXPECT_EQ(store[a].reset_at, t0);
    q.pop(store);
    EXPECT_FALSE(store[a].reset_at.has_value());
}

TEST_F(StoreTest, WalkThatUnlinksEveryStreamVisitsEachOnce) {
    for (uint32_t id = 1; id < 20; id += 2) add(id);
    std::multiset<uint32_t> seen;
    store.for_each([&](Key k) {
        seen.insert(k.stream_id.value());
        store.unlink(k);
    });
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(std::set<uint32_t>(seen.begin(), seen.end()).size(), 10u);
    EXPECT_EQ(store.num_linked(), 0u);
    EXPECT_EQ(store.num_records(), 10u);
}

TEST_F(StoreTest, UnlinkedStreamIsNotFoundButStillResolves) {
    const Key a = add(1);
    add(3);
    store.unlink(a);
    EXPECT_FALSE(store.find(StreamId(1)).has_value());
    EXPECT_EQ(store.find(StreamId(3))->stream_id, StreamId(3));
    EXPECT_EQ(store[a].id, StreamId(1));
}

TEST_F(StoreTest, DequeKeepsOrderAcrossFrontAndBack) {
    Buffer<int> buf;
    Deque d;
    d.push_back(buf, 2);
    d.push_back(buf, 3);
    d.push_front(buf, 1);
    EXPECT_EQ(d.pop_front(buf), 1);
    EXPECT_EQ(d.pop_front(buf), 2);
    EXPECT_EQ(d.pop_front(buf), 3);
    EXPECT_EQ(d.pop_front(buf), std::nullopt);
    EXPECT_TRUE(buf.empty());
}

TEST_F(StoreTest, ReusedSlotRejectsTheStaleKey) {
    const Key a = add(1);
    store.unlink(a);
    store.remove(a);
    const Key b = add(3);
    EXPECT_EQ(a.index, b.index);
    EXPECT_DEATH((void)store[a], "dangling store key for stream_id=StreamId\\(1\\)");
    EXPECT_DEATH(add(3), "self.ids.insert");
}

}  // namespace
}  // namespace corvane::h2
