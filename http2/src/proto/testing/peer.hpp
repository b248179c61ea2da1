#pragma once
// Test harness for the connection core: a peer that encodes frames into
// bytes for the core to read, a frame writer that records what the core
// writes (in frames, so tests assert exactly which frames went out), a
// memory transport for the preface, a counting waiter and a movable clock.
//
//   Harness h;                                   // handshake done, preface checked
//   h.peer(settings({}), settings_ack());
//   h.poll();
//   EXPECT_EQ(h.written(), (Lines{"SETTINGS ack", "WINDOW_UPDATE 0 5177345"}));
#include <memory>
#include <string>
#include <vector>

#include "frame/debug_fmt.hpp"
#include "proto/client/handshake.hpp"

namespace corvane::h2::testing {

using Lines = std::vector<std::string>;
using Wire = std::vector<uint8_t>;

struct CountingWaiter : Waiter {
    int wakes = 0;
    void wake() override { ++wakes; }
};

// "DATA 1 16384 es", "HEADERS 1 es", "RST_STREAM 1 CANCEL", "WINDOW_UPDATE 0 5177345",
// "SETTINGS ack", "SETTINGS enable_push=0 initial_window_size=2097152 ...",
// "GOAWAY 0 NO_ERROR", "GOAWAY 0 ENHANCE_YOUR_CALM too_many_data_frames", "PING ack".
inline std::string describe(const Frame& f);

class RecordingWriter : public FrameWriter {
  public:
    size_t room = 64;      // frames the buffer holds before it is full
    bool blocked = false;  // flush answers Pending
    std::optional<IoError> fail;
    bool shut = false;
    uint32_t max_frame = 16384;
    std::optional<uint32_t> header_table_size;
    std::vector<Frame> buffered;
    std::vector<Frame> written;

    bool has_capacity() const override { return buffered.size() < room; }
    void buffer(Frame f) override { buffered.push_back(std::move(f)); }
    uint32_t max_frame_size() const override { return max_frame; }
    FlushResult flush() override;
    FlushResult shutdown() override;
    void set_max_frame_size(uint32_t n) override { max_frame = n; }
    void set_header_table_size(uint32_t n) override { header_table_size = n; }
};

class MemoryTransport : public PrefaceTransport {
  public:
    std::vector<WriteOutcome> script;  // answers to the next writes; then take all
    size_t max_per_write = SIZE_MAX;
    Wire received;
    WriteOutcome write(std::span<const uint8_t> bytes) override;
};

// Frame encoders for the peer (HPACK: literal fields without indexing).
struct Field {
    std::string name, value;
};
inline Wire frame_bytes(FrameKind kind, uint8_t flags, uint32_t stream, const Wire& payload);
inline Wire headers(uint32_t stream, const std::vector<Field>& fields, bool end_stream);
inline Wire data(uint32_t stream, size_t len, bool end_stream,
                 std::optional<uint8_t> pad = std::nullopt);
inline Wire settings(const std::vector<std::pair<SettingKind, uint32_t>>& entries);
inline Wire settings_ack();
inline Wire ping(bool ack, uint8_t fill = 7);
inline Wire rst(uint32_t stream, uint32_t code);
inline Wire window_update(uint32_t stream, uint32_t inc);
inline Wire go_away(uint32_t last, uint32_t code, std::string debug = {});
inline Wire push_promise(uint32_t stream, uint32_t promised, const std::vector<Field>& fields);

struct Harness {
    explicit Harness(HandshakeConfig config = HandshakeConfig::client_defaults());

    // Feeds the concatenated frames to the core.
    template <class... W>
    void peer(const W&... w) {
        (conn->feed(w), ...);
    }
    ConnPoll poll() { return conn->poll(&conn_waiter); }
    // Frames the core has flushed since the last call, described.
    Lines written();
    // The usual start: the peer's empty SETTINGS and the ACK of ours, then a poll.
    void establish(const std::vector<std::pair<SettingKind, uint32_t>>& peer_settings = {});
    RequestStreams request(bool end_stream = true, std::string method = "GET");
    // A GET on stream 1 answered with a 200 head that ends the stream; frames written so far
    // dropped.
    RequestStreams answered_request();
    Streams& streams() { return *streams_; }

    CountingWaiter task_waiter;  // for the request tasks; outlives the connection
    Instant now = Instant{} + std::chrono::hours(1);
    CountingWaiter conn_waiter;
    RecordingWriter* writer = nullptr;
    std::optional<SendRequest> send_request;
    std::unique_ptr<Connection> conn;
    std::shared_ptr<Streams> streams_;
};

inline Request get_request(std::string method = "GET");

// --- implementation (header-only: test support, not part of the engine) ---

inline std::string describe(const Frame& f) {
    auto sid = [](StreamId id) { return std::to_string(id.value()); };
    auto reason = [](Reason r) { return std::string(r.name().value_or("UNKNOWN")); };
    if (auto* d = std::get_if<Data>(&f)) {
        return "DATA " + sid(d->stream_id) + " " + std::to_string(d->data.size()) +
               (d->is_end_stream() ? " es" : "");
    }
    if (auto* h = std::get_if<Headers>(&f))
        return "HEADERS " + sid(h->stream_id) + (h->is_end_stream() ? " es" : "");
    if (auto* r = std::get_if<Reset>(&f))
        return "RST_STREAM " + sid(r->stream_id) + " " + reason(r->error_code);
    if (auto* w = std::get_if<WindowUpdate>(&f)) {
        return "WINDOW_UPDATE " + sid(w->stream_id) + " " + std::to_string(w->size_increment);
    }
    if (auto* g = std::get_if<GoAway>(&f)) {
        return "GOAWAY " + sid(g->last_stream_id) + " " + reason(g->error_code) +
               (g->debug_data.empty() ? "" : " " + g->debug_data.to_string());
    }
    if (auto* p = std::get_if<Ping>(&f)) return p->ack ? "PING ack" : "PING";
    if (auto* s = std::get_if<Settings>(&f)) {
        if (s->is_ack()) return "SETTINGS ack";
        std::string out = "SETTINGS";
        s->for_each([&](SettingKind k, uint32_t v) {
            out += " " + std::string(setting_kind_name(k)) + "=" + std::to_string(v);
        });
        return out;
    }
    return "OTHER";
}

inline FlushResult RecordingWriter::flush() {
    if (fail) return *fail;
    if (blocked) return Flush::Pending;
    for (auto& f : buffered) written.push_back(std::move(f));
    buffered.clear();
    return Flush::Ready;
}

inline FlushResult RecordingWriter::shutdown() {
    FlushResult r = flush();
    if (std::holds_alternative<Flush>(r) && std::get<Flush>(r) == Flush::Ready) shut = true;
    return r;
}

inline WriteOutcome MemoryTransport::write(std::span<const uint8_t> bytes) {
    if (!script.empty()) {
        WriteOutcome w = script.front();
        script.erase(script.begin());
        if (auto* n = std::get_if<size_t>(&w))
            received.insert(received.end(), bytes.begin(),
                            bytes.begin() + std::min(*n, bytes.size()));
        return w;
    }
    const size_t n = std::min(max_per_write, bytes.size());
    received.insert(received.end(), bytes.begin(), bytes.begin() + n);
    return n;
}

inline Wire frame_bytes(FrameKind kind, uint8_t flags, uint32_t stream, const Wire& payload) {
    Wire out{static_cast<uint8_t>(payload.size() >> 16),
             static_cast<uint8_t>(payload.size() >> 8),
             static_cast<uint8_t>(payload.size()),
             static_cast<uint8_t>(kind),
             flags,
             static_cast<uint8_t>(stream >> 24),
             static_cast<uint8_t>(stream >> 16),
             static_cast<uint8_t>(stream >> 8),
             static_cast<uint8_t>(stream)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline void put32(Wire& w, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) w.push_back(static_cast<uint8_t>(v >> shift));
}

inline Wire hpack_block(const std::vector<Field>& fields) {
    Wire out;
    for (const auto& f : fields) {
        out.push_back(0x00);  // literal without indexing, new name
        for (const std::string* s : {&f.name, &f.value}) {
            // 7-bit prefix length, no Huffman; tests keep strings short.
            out.push_back(static_cast<uint8_t>(s->size()));
            out.insert(out.end(), s->begin(), s->end());
        }
    }
    return out;
}

inline Wire headers(uint32_t stream, const std::vector<Field>& fields, bool end_stream) {
    return frame_bytes(
        FrameKind::Headers,
        static_cast<uint8_t>(flags::END_HEADERS | (end_stream ? flags::END_STREAM : 0)), stream,
        hpack_block(fields));
}

inline Wire data(uint32_t stream, size_t len, bool end_stream, std::optional<uint8_t> pad) {
    Wire payload;
    if (pad) payload.push_back(*pad);
    payload.insert(payload.end(), len, 'x');
    if (pad) payload.insert(payload.end(), *pad, 0);
    return frame_bytes(
        FrameKind::Data,
        static_cast<uint8_t>((end_stream ? flags::END_STREAM : 0) | (pad ? flags::PADDED : 0)),
        stream, payload);
}

inline Wire settings(const std::vector<std::pair<SettingKind, uint32_t>>& entries) {
    Wire p;
    for (auto [kind, v] : entries) {
        const auto id = static_cast<uint16_t>(kind);
        p.push_back(static_cast<uint8_t>(id >> 8));
        p.push_back(static_cast<uint8_t>(id));
        put32(p, v);
    }
    return frame_bytes(FrameKind::Settings, 0, 0, p);
}

inline Wire settings_ack() { return frame_bytes(FrameKind::Settings, flags::ACK, 0, {}); }
inline Wire ping(bool ack, uint8_t fill) {
    return frame_bytes(FrameKind::Ping, ack ? flags::ACK : 0, 0, Wire(8, fill));
}

inline Wire rst(uint32_t stream, uint32_t code) {
    Wire p;
    put32(p, code);
    return frame_bytes(FrameKind::Reset, 0, stream, p);
}

inline Wire window_update(uint32_t stream, uint32_t inc) {
    Wire p;
    put32(p, inc);
    return frame_bytes(FrameKind::WindowUpdate, 0, stream, p);
}

inline Wire go_away(uint32_t last, uint32_t code, std::string debug) {
    Wire p;
    put32(p, last);
    put32(p, code);
    p.insert(p.end(), debug.begin(), debug.end());
    return frame_bytes(FrameKind::GoAway, 0, 0, p);
}

inline Wire push_promise(uint32_t stream, uint32_t promised, const std::vector<Field>& fields) {
    Wire p;
    put32(p, promised);
    Wire block = hpack_block(fields);
    p.insert(p.end(), block.begin(), block.end());
    return frame_bytes(FrameKind::PushPromise, flags::END_HEADERS, stream, p);
}

inline Request get_request(std::string method) {
    Request r;
    r.method = *Method::from_text(method);
    r.scheme = "https";
    r.authority = "admin.example";
    r.path_and_query = "/stats";
    return r;
}

inline Harness::Harness(HandshakeConfig config) {
    MemoryTransport t;
    auto w = std::make_unique<RecordingWriter>();
    writer = w.get();
    auto r = client_handshake(t, std::move(w), std::move(config), [this] { return now; });
    auto& hs = std::get<ClientHandshake>(r);
    send_request.emplace(std::move(hs.send_request));
    conn = std::move(hs.connection);
    streams_ = conn->shared_streams();
}

inline Lines Harness::written() {
    Lines out;
    for (const auto& f : writer->written) out.push_back(describe(f));
    writer->written.clear();
    return out;
}

inline void Harness::establish(const std::vector<std::pair<SettingKind, uint32_t>>& peer_settings) {
    peer(settings(peer_settings), settings_ack());
    poll();
    written();
}

inline RequestStreams Harness::answered_request() {
    auto r = request();
    poll();
    peer(headers(1, {{":status", "200"}}, true));
    poll();
    written();
    return r;
}

inline RequestStreams Harness::request(bool end_stream, std::string method) {
    auto r = send_request->send_request(get_request(std::move(method)), end_stream);
    return std::move(std::get<RequestStreams>(r));
}

}  // namespace corvane::h2::testing
