#pragma once
// The work of `log` on the stream's body spread over threads, so that a busy
// proxy's stream is printed as fast as it arrives. The connection's thread
// only receives: each piece of the body becomes a batch. One cutting thread
// takes the batches in order: it decodes them, cuts the events that span two
// pieces, and marks the run of whole events in the middle of each piece
// (which pieces an event spans is only known in order). Worker threads cut
// those runs and read, filter and format the request events side by side.
// The output of the batches is written strictly in stream order. Memory
// stays bounded: at most a few batches are in flight, and the receiving
// thread waits while they are.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "commands/log/log_options.hpp"
#include "commands/sse/sse_receiver.hpp"

namespace corvane::cli {

class ParallelRequestLog {
public:
    // Receives output in stream order, one piece at a time.
    using Writer = std::function<void(std::string_view)>;

    // `write` gets the printed events, `warn` the buffer-cap warning line.
    ParallelRequestLog(const LogOptions& options, bool colour, Writer write, Writer warn,
                       unsigned workers);
    ParallelRequestLog(const ParallelRequestLog&) = delete;
    ParallelRequestLog& operator=(const ParallelRequestLog&) = delete;
    // Writes what is still in flight, then stops the workers.
    ~ParallelRequestLog();

    // Takes a piece of the body. The buffer is taken over: `bytes` comes
    // back holding an earlier piece's buffer, for the next piece to be read
    // over. Waits first while the most batches allowed are in flight.
    void submit(std::string& bytes);
    // Waits until everything submitted has been written.
    void settle();
    // Settles, then forgets the unfinished event: the next piece starts a new stream.
    void restart();

    // One worker per spare core, at most six (beyond that the receiving
    // thread sets the pace), and at least two: on a two-core host the
    // receiving and cutting threads leave room for a second worker.
    static unsigned default_workers();

private:
    struct Batch;
    void cut();
    void work();
    void write_finished(std::unique_lock<std::mutex>& lock);

    const LogOptions& options_;
    const bool colour_;
    Writer write_;
    Writer warn_;
    const size_t max_in_flight_;

    SseReceiver receiver_;  // used only by the cutting thread

    std::mutex mutex_;
    std::condition_variable cut_ready_;   // a batch to cut, or stop
    std::condition_variable work_ready_;  // a cut batch to claim, or stop
    std::condition_variable progress_;    // a batch was written: room, or settled
    // In stream order; the first `claimed_` are claimed by workers (or done),
    // the first `cut_` are cut (claimed_ <= cut_ <= size).
    std::deque<std::unique_ptr<Batch>> in_flight_;
    size_t cut_ = 0;
    size_t claimed_ = 0;
    std::vector<std::unique_ptr<Batch>> spare_;  // written batches kept for reuse
    bool writing_ = false;                       // a worker is writing output
    bool stopping_ = false;
    std::thread cutter_;
    std::vector<std::thread> workers_;
};

}  // namespace corvane::cli
