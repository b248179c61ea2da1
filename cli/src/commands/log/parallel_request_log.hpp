#pragma once
// The work of `log` on the stream's body spread over threads, so that a busy
// proxy's stream is printed as fast as it arrives. The connection's thread
// only receives: each piece of the body becomes a batch. Worker threads take
// the batches in stream order to cut them, one worker at a time (which
// pieces an event spans is only known in order): the cut decodes the piece,
// cuts the events that span two pieces and marks the run of whole events in
// its middle. The worker that cut a batch then cuts its run and reads,
// filters and formats its request events, while the next worker cuts the
// next batch; each piece is read by one core only. The output of the batches
// is written strictly in stream order. Memory stays bounded: at most a few
// batches are in flight, and the receiving thread waits while they are.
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
#include "sse/sse_receiver.hpp"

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

    // One worker per spare core this process may use, at most six (beyond
    // that the receiving thread sets the pace), and at least two: on two
    // cores the receiving thread leaves room for a second worker.
    static unsigned default_workers();

  private:
    struct Batch;
    void cut(Batch& batch);
    void work();
    void write_finished(std::unique_lock<std::mutex>& lock);

    const LogOptions& options_;
    const bool colour_;
    Writer write_;
    Writer warn_;
    const size_t max_in_flight_;

    SseReceiver receiver_;  // used only by the worker that is cutting

    std::mutex mutex_;
    std::condition_variable work_ready_;  // a batch to cut, or stop
    std::condition_variable progress_;    // a batch was written: room, or settled
    // In stream order; the first `cut_` are cut (and being read, or done).
    std::deque<std::unique_ptr<Batch>> in_flight_;
    size_t cut_ = 0;
    bool cutting_ = false;                       // a worker is cutting batch `cut_`
    size_t idle_ = 0;                            // workers waiting for a batch to cut
    std::vector<std::unique_ptr<Batch>> spare_;  // written batches kept for reuse
    bool writing_ = false;                       // a worker is writing output
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace corvane::cli
