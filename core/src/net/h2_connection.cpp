/*
 * Runs one HTTP/2 client connection over TLS as three coroutines on one executor around the engine
 * core. open performs the engine handshake into a string and writes that preface before start
 * spawns anything. After that, the read pump fills the core's frame reader and wakes the driver;
 * the driver polls the core and wakes the reader and writer; and the write pump sends what the
 * core left in PumpedTransport::out. The flags reading_, writer_running_ and finished_ keep one
 * reader and one writer running and stop new work once the core finishes.
 */
#include "net/h2_connection.hpp"

#include <openssl/ssl.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "proto/connection/codec_writer.hpp"

namespace corvane::net {
namespace {

using asio::redirect_error;
using asio::use_awaitable;

// Collects the connection preface; it is written before the driver starts.
class PrefaceBuffer final : public h2::PrefaceTransport {
  public:
    explicit PrefaceBuffer(std::string& out) : out_(out) {}
    // Every write is taken whole, so the handshake never has to wait.
    h2::WriteOutcome write(std::span<const uint8_t> bytes) override {
        out_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return bytes.size();
    }

  private:
    std::string& out_;
};

// Longest a TLS shutdown may wait for the peer's close_notify.
constexpr std::chrono::seconds kShutdownWait{1};

}  // namespace

h2::IoError io_error_of(const boost::system::error_code& ec) {
    using h2::IoErrorKind;
    // A TLS stream cut off without close_notify counts as an unexpected EOF too. Unmatched codes
    // keep their message under Other.
    if (ec == asio::error::eof || ec == asio::ssl::error::stream_truncated)
        return {IoErrorKind::UnexpectedEof, {}};
    if (ec == asio::error::connection_reset) return {IoErrorKind::ConnectionReset, {}};
    if (ec == asio::error::connection_aborted) return {IoErrorKind::ConnectionAborted, {}};
    if (ec == asio::error::broken_pipe) return {IoErrorKind::BrokenPipe, {}};
    if (ec == asio::error::timed_out) return {IoErrorKind::TimedOut, {}};
    if (ec == asio::error::not_connected) return {IoErrorKind::NotConnected, {}};
    return {IoErrorKind::Other, describe_error(ec)};
}

// --- Notify ---

Notify::~Notify() {
    // Only the driver's Notify has streams_; leaving them keeps the streams from waking a
    // destroyed waiter.
    if (streams_) streams_->forget_waiter(this);
}

void Notify::wake() {
    // fired_ is set before the cancel, so a wake with no wait pending is kept for the next wait.
    fired_ = true;
    timer_.cancel();
}

asio::awaitable<void> Notify::wait() {
    if (!fired_) {
        timer_.expires_at(Clock::time_point::max());
        boost::system::error_code ec;
        co_await timer_.async_wait(redirect_error(use_awaitable, ec));
        // The timer ended without a wake, so the waiting coroutine was cancelled.
        if (!fired_) throw boost::system::system_error(asio::error::operation_aborted);
    }
    // One wait consumes the wake, and two wakes before a wait count as one.
    fired_ = false;
}

// --- PumpedTransport ---

h2::IoPoll PumpedTransport::write(h2::ByteSlice bytes) {
    // The first write error is repeated to every later call.
    if (error) return h2::IoPoll::failed(*error);
    // When full, the pump is started and the core is told to retry; the pump wakes the driver
    // after each write.
    if (out.size() >= kLimit) {
        if (kick) kick();
        return h2::IoPoll::pending();
    }
    // A partial accept: with 61440 bytes waiting and 10240 offered, 4096 are taken and ready(4096)
    // is returned.
    const size_t n = std::min(bytes.size(), kLimit - out.size());
    out.append(reinterpret_cast<const char*>(bytes.data()), n);
    return h2::IoPoll::ready(n);
}

h2::IoPoll PumpedTransport::write_vectored(std::span<const h2::ByteSlice> slices) {
    // Only the first non-empty slice is written, which the caller sees as a short write.
    for (const auto& s : slices)
        if (!s.empty()) return write(s);
    return h2::IoPoll::ready(0);
}

h2::IoPoll PumpedTransport::flush() {
    if (error) return h2::IoPoll::failed(*error);
    // Ready only when nothing waits and no write is in flight, so a finished flush means every
    // byte was handed to TLS.
    if (out.empty() && !writing) return h2::IoPoll::ready();
    if (kick) kick();
    return h2::IoPoll::pending();
}

h2::IoPoll PumpedTransport::shutdown() {
    if (error) return h2::IoPoll::failed(*error);
    if (shutdown_done) return h2::IoPoll::ready();
    // The write pump performs the shutdown once out has been sent.
    shutdown_requested = true;
    if (kick) kick();
    return h2::IoPoll::pending();
}

// --- H2Connection ---

H2Connection::H2Connection(std::unique_ptr<Connection> conn)
    : conn_(std::move(conn)),
      drain_timer_(conn_->socket().get_executor()),
      shutdown_timer_(conn_->socket().get_executor()) {}

H2Connection::~H2Connection() {
    // The core goes first: dropping it ends the streams, whose handles may
    // still be held by request tasks.
    core_.reset();
}

asio::awaitable<std::pair<std::shared_ptr<H2Connection>, h2::SendRequest>> H2Connection::open(
    std::unique_ptr<Connection> conn) {
    // The connection is shared from the start, because the pumps hold it by shared_ptr and the
    // timers by weak_ptr.
    auto self = std::make_shared<H2Connection>(std::move(conn));
    std::string preface;
    PrefaceBuffer sink(preface);
    // The writer targets transport_ inside the shared object, whose address is fixed for the
    // connection's life.
    auto writer = std::make_unique<h2::CodecWriter>(self->transport_);
    auto shaken =
        h2::client_handshake(sink, std::move(writer), h2::HandshakeConfig::client_defaults());
    if (auto* e = std::get_if<h2::Error>(&shaken)) throw_failure(Error(e->display()));
    auto& hs = std::get<h2::ClientHandshake>(shaken);
    self->core_ = std::move(hs.connection);
    // The streams are kept so the driver's Notify can leave them when it is destroyed.
    self->streams_ = self->core_->shared_streams();
    auto ex = self->executor();
    self->driver_wake_.emplace(ex, self->streams_);
    self->reader_wake_.emplace(ex);
    boost::system::error_code ec;
    // The connection is not started yet, so no pump write can precede the preface.
    co_await asio::async_write(self->tls(), asio::buffer(preface),
                               redirect_error(use_awaitable, ec));
    if (ec) throw_failure(Error(describe_error(ec)));
    co_return std::pair<std::shared_ptr<H2Connection>, h2::SendRequest>(self,
                                                                        std::move(hs.send_request));
}

void H2Connection::start() {
    if (started_) return;
    started_ = true;
    std::weak_ptr<H2Connection> weak = weak_from_this();
    // A weak pointer, because transport_ is a member, and a strong capture would keep the
    // connection alive through its own kick.
    transport_.kick = [weak] {
        if (auto self = weak.lock()) self->kick_writer();
    };
    // Set before the spawn, since read_pump's loop tests it.
    reading_ = true;
    asio::co_spawn(
        executor(), [self = shared_from_this()]() { return self->read_pump(); }, asio::detached);
    asio::co_spawn(
        executor(), [self = shared_from_this()]() { return self->drive(); }, asio::detached);
}

void H2Connection::kick_writer() {
    // One pump at a time: a running pump loops until out is empty, so a kick while it runs loses
    // no bytes. After the driver finishes, nothing is written.
    if (writer_running_ || finished_) return;
    writer_running_ = true;
    asio::co_spawn(
        executor(), [self = shared_from_this()]() { return self->write_pump(); }, asio::detached);
}

void H2Connection::stop_reading() {
    if (!reading_) return;
    reading_ = false;
    // The terminal cancel ends a pending read; the wake releases a pump waiting on reader_wake_,
    // which then sees reading_ false.
    read_cancel_.emit(asio::cancellation_type::terminal);
    reader_wake_->wake();
}

void H2Connection::close_socket() {
    boost::system::error_code ec;
    // Errors are ignored, since the socket may already be closed.
    conn_->socket().shutdown(tcp::socket::shutdown_both, ec);
    conn_->socket().close(ec);
}

void H2Connection::drain_until(Clock::time_point deadline) {
    if (finished_) return;
    drain_timer_.expires_at(deadline);
    // If the deadline passes while the driver still runs, closing the socket makes the pending I/O
    // fail, and the core then ends. A later drain_until or the driver's cancel reaches this
    // handler as an error, and it does nothing.
    drain_timer_.async_wait([weak = weak_from_this()](boost::system::error_code ec) {
        if (ec) return;
        if (auto self = weak.lock(); self && !self->finished_) self->close_socket();
    });
}

asio::awaitable<void> H2Connection::drive() {
    auto self = shared_from_this();
    for (;;) {
        // driver_wake_ is the core's waiter, so streams and request tasks wake the driver through
        // it.
        h2::ConnPoll r = core_->poll(&*driver_wake_);
        // The reader waits after each batch until the driver has polled, so every poll releases
        // it.
        reader_wake_->wake();
        if (!std::holds_alternative<h2::Pending>(r)) break;
        // Once the core leaves Open, no more input is read.
        if (core_->state() != h2::Connection::StateKind::Open) stop_reading();
        if (!transport_.out.empty()) kick_writer();
        co_await driver_wake_->wait();
    }
    // finished_ goes first so kick_writer and the drain timer start nothing more. The cancelled
    // timers' handlers then see an error and leave the socket alone.
    finished_ = true;
    stop_reading();
    drain_timer_.cancel();
    shutdown_timer_.cancel();
    close_socket();
}

bool H2Connection::input_ready() {
    SSL* ssl = tls().native_handle();
    // Decrypted bytes held by OpenSSL are invisible to the socket's available().
    if (SSL_has_pending(ssl)) return true;
    boost::system::error_code ec;
    return conn_->socket().available(ec) > 0 && !ec;
}

asio::awaitable<void> H2Connection::read_pump() {
    auto self = shared_from_this();
    // The frame reader lives in core_, which self keeps alive.
    h2::FramedRead& reader = core_->reader();
    while (reading_) {
        // Everything the socket has ready is taken in before the driver runs,
        // read straight into the frame reader's buffer: one poll then sees it
        // all and writes what it owes for it (window updates) in one go.
        boost::system::error_code ec;
        size_t taken = 0;
        do {
            // prepare offers kReadStep bytes of room in the reader's own buffer, and commit keeps
            // the n bytes actually read.
            auto room = reader.prepare(kReadStep);
            const size_t n = co_await tls().async_read_some(
                asio::buffer(room.data(), room.size()),
                asio::bind_cancellation_slot(read_cancel_.slot(),
                                             redirect_error(use_awaitable, ec)));
            // After stop_reading, the cancelled read's result is dropped, not reported as an
            // error.
            if (!reading_) break;  // closing: nothing more is read
            reader.commit(n);
            taken += n;
        } while (!ec && taken < kDrainLimit && input_ready());
        if (!reading_) break;
        if (ec == asio::error::eof) {
            core_->set_eof();  // close_notify came first: a clean end of input
        } else if (ec) {
            // Other errors, a truncated TLS stream included, become the core's read error.
            core_->set_read_error(io_error_of(ec));
        }
        driver_wake_->wake();
        if (ec) break;
        co_await reader_wake_->wait();  // until the driver has taken the frames in
    }
    reading_ = false;
}

asio::awaitable<void> H2Connection::write_pump() {
    auto self = shared_from_this();
    std::string inflight;
    while (!transport_.out.empty() && !transport_.error) {
        // The core keeps appending to out while inflight is on the wire; inflight is cleared after
        // each write, so the swap leaves out empty.
        inflight.swap(transport_.out);
        // writing keeps flush pending until the bytes are sent.
        transport_.writing = true;
        boost::system::error_code ec;
        co_await asio::async_write(tls(), asio::buffer(inflight),
                                   redirect_error(use_awaitable, ec));
        transport_.writing = false;
        inflight.clear();
        // The loop stops on the first error, so only that error is recorded.
        if (ec) transport_.error = io_error_of(ec);
        // The driver is woken so a blocked write, flush or poll sees the new room or the error.
        driver_wake_->wake();
    }
    // The shutdown runs once, only after out has been sent without error.
    if (transport_.shutdown_requested && !transport_.error && !transport_.shutdown_done) {
        // The pump's read is cancelled first, so none is outstanding during the TLS shutdown.
        stop_reading();
        // close_notify, then the peer's answer; a peer that never answers is
        // cut off after a while (success, EOF and a truncated stream all end it).
        shutdown_timer_.expires_after(kShutdownWait);
        shutdown_timer_.async_wait([weak = weak_from_this()](boost::system::error_code ec) {
            if (auto s = weak.lock(); s && !ec) s->close_socket();
        });
        boost::system::error_code ec;
        co_await tls().async_shutdown(redirect_error(use_awaitable, ec));
        // Whatever the TLS shutdown's result, TCP is then half-closed and the shutdown counts as
        // done. The wake at the end lets the core's shutdown() call return ready.
        shutdown_timer_.cancel();
        conn_->socket().shutdown(tcp::socket::shutdown_send, ec);
        transport_.shutdown_done = true;
        driver_wake_->wake();
    }
    writer_running_ = false;
}

}  // namespace corvane::net
