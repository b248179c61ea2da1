#pragma once
// One HTTP/2 connection of the client: the engine's sans-I/O connection core
// driven over a TLS stream that negotiated "h2". Three coroutines share the
// client's executor (one thread, so no locks): the reader pump feeds what the
// socket delivers to the core, the writer pump sends what the core's frame
// writer produced, and the driver polls the core whenever one of them, or a
// request task, wakes it. The connection lives until the core says it is
// over; the pool keeps only the request handle.
//
//   auto [conn, send_request] = co_await H2Connection::open(std::move(tls_conn));  // preface
//   written conn->start();
//   ...
//   conn->drain_until(Clock::now() + 250ms);  // at exit: owed frames, then the socket closes
#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "codec/transport.hpp"
#include "net/async_util.hpp"
#include "net/connection.hpp"
#include "proto/client/handshake.hpp"

namespace corvane::net {

// An engine waiter over an Asio timer. A wake that comes while nobody waits
// is kept for the next wait. When it was handed to a connection's streams,
// it leaves their slots as it goes, so nothing wakes it afterwards.
class Notify final : public h2::Waiter {
  public:
    explicit Notify(asio::any_io_executor ex, std::shared_ptr<h2::Streams> streams = nullptr)
        : timer_(std::move(ex)), streams_(std::move(streams)) {}
    ~Notify() override;
    Notify(const Notify&) = delete;
    Notify& operator=(const Notify&) = delete;

    void wake() override;
    // Returns once woken; throws operation_aborted when the wait is cancelled.
    asio::awaitable<void> wait();

  private:
    asio::steady_timer timer_;
    std::shared_ptr<h2::Streams> streams_;
    bool fired_ = false;
};

// The engine's transport: the frame writer's bytes are collected here (up to
// a bound) and sent by the writer pump. A TLS stream writes one buffer at a
// time, so it reports no vectored writes.
class PumpedTransport final : public h2::Transport {
  public:
    static constexpr size_t kLimit = 64 * 1024;

    bool is_write_vectored() const override { return false; }
    h2::IoPoll write(h2::ByteSlice bytes) override;
    h2::IoPoll write_vectored(std::span<const h2::ByteSlice> slices) override;
    h2::IoPoll flush() override;
    h2::IoPoll shutdown() override;

    std::string out;       // waiting for the writer pump
    bool writing = false;  // the pump has bytes on the wire
    bool shutdown_requested = false;
    bool shutdown_done = false;
    std::optional<h2::IoError> error;  // the first failed write
    std::function<void()> kick;        // starts the writer pump
};

class H2Connection : public std::enable_shared_from_this<H2Connection> {
  public:
    // Room offered to each read (a TLS record holds at most 16 KiB), and the
    // most taken in before the driver runs.
    static constexpr size_t kReadStep = 32 * 1024;
    static constexpr size_t kDrainLimit = 256 * 1024;

    explicit H2Connection(std::unique_ptr<Connection> conn);
    ~H2Connection();

    // The client handshake on a TLS connection that selected "h2": the preface
    // and SETTINGS are written before it returns. Throws on failure.
    static asio::awaitable<std::pair<std::shared_ptr<H2Connection>, h2::SendRequest>> open(
        std::unique_ptr<Connection> conn);
    // Spawns the pumps and the driver.
    void start();
    // The driver has finished: the connection takes no more requests.
    bool finished() const { return finished_; }
    const std::string& peer() const { return conn_->peer(); }
    asio::any_io_executor executor() { return conn_->socket().get_executor(); }
    const std::shared_ptr<h2::Streams>& streams() const { return streams_; }
    // The connection may write what it owes until `deadline`; then its socket
    // is closed whatever the peer does.
    void drain_until(Clock::time_point deadline);

  private:
    asio::awaitable<void> drive();
    asio::awaitable<void> read_pump();
    // Decrypted or received bytes wait to be read.
    bool input_ready();
    asio::awaitable<void> write_pump();
    void kick_writer();
    void stop_reading();
    void close_socket();
    TlsStream& tls() { return *conn_->tls(); }

    std::unique_ptr<Connection> conn_;
    PumpedTransport transport_;
    std::shared_ptr<h2::Streams> streams_;
    std::unique_ptr<h2::Connection> core_;
    std::optional<Notify> driver_wake_;
    std::optional<Notify> reader_wake_;
    asio::cancellation_signal read_cancel_;
    asio::steady_timer drain_timer_;
    asio::steady_timer shutdown_timer_;
    bool started_ = false;
    bool reading_ = false;
    bool writer_running_ = false;
    bool finished_ = false;
};

// The engine's I/O error for a transport failure.
h2::IoError io_error_of(const boost::system::error_code& ec);

}  // namespace corvane::net
