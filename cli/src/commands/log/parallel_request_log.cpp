#include "commands/log/parallel_request_log.hpp"

#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "commands/log/request_event_run.hpp"
#include "commands/log/request_log_printer.hpp"

namespace corvane::cli {

struct ParallelRequestLog::Batch {
    // A piece of work in stream order: the data of one request event, or a
    // run of whole events still to be cut. It lies in `bytes` (no copy)
    // when it lay whole in this piece, else in `copied`.
    struct Span {
        enum Kind : uint8_t { event_in_bytes, event_copied, run_in_bytes } kind;
        size_t offset, length;
    };
    std::string bytes;        // the piece of the body
    std::string copied;       // the data of events that did not lie whole in it
    std::vector<Span> spans;  // in stream order
    bool cap_passed = false;  // the receive buffer was drained
    std::string out;          // the output text
    bool done = false;

    std::string_view text(const Span& span) const {
        return std::string_view(span.kind == Span::event_copied ? copied : bytes)
            .substr(span.offset, span.length);
    }

    void clear() {
        copied.clear();
        spans.clear();
        out.clear();
        cap_passed = done = false;
    }
};

unsigned ParallelRequestLog::default_workers() {
    // The cores this process may run on (a `taskset` or a container's CPU
    // set leaves fewer than the machine has): more workers than those only
    // take turns with the receiving thread.
    unsigned cores = std::thread::hardware_concurrency();
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = unsigned(CPU_COUNT(&allowed));
    return std::clamp(std::max(cores, 1u) - 1, 2u, 6u);
}

ParallelRequestLog::ParallelRequestLog(const LogOptions& options, bool colour, Writer write,
                                       Writer warn, unsigned workers)
    : options_(options),
      colour_(colour),
      write_(std::move(write)),
      warn_(std::move(warn)),
      max_in_flight_(2 * size_t(std::max(workers, 1u))) {
    for (unsigned i = 0; i < std::max(workers, 1u); ++i) workers_.emplace_back([this] { work(); });
}

ParallelRequestLog::~ParallelRequestLog() {
    settle();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void ParallelRequestLog::submit(std::string& bytes) {
    {
        std::unique_lock lock(mutex_);
        progress_.wait(lock, [&] { return in_flight_.size() < max_in_flight_; });
        std::unique_ptr<Batch> batch;
        if (!spare_.empty()) {
            batch = std::move(spare_.back());
            spare_.pop_back();
        } else {
            batch = std::make_unique<Batch>();
        }
        batch->bytes.swap(bytes);
        in_flight_.push_back(std::move(batch));
        // A worker still busy comes back for the new batch when it is done,
        // and the one that cuts it wakes another for the batch after it: this
        // thread wakes a worker only when all of them are waiting. (Waking
        // them costs the receiving thread more than reading a piece does.)
        if (idle_ < workers_.size()) return;
    }
    work_ready_.notify_one();
}

void ParallelRequestLog::settle() {
    std::unique_lock lock(mutex_);
    // A batch leaves the list before it is written: the writer must be done too.
    progress_.wait(lock, [&] { return in_flight_.empty() && !writing_; });
}

void ParallelRequestLog::restart() {
    settle();
    receiver_ = SseReceiver();  // nothing is in flight: no worker is cutting
}

void ParallelRequestLog::cut(Batch& batch) {
    // Runs of whole events are left for later; only the events that span
    // pieces are cut here.
    const auto in_bytes = [&](std::string_view text) {
        return text.data() >= batch.bytes.data() &&
               text.data() + text.size() <= batch.bytes.data() + batch.bytes.size();
    };
    const SseEventHandler gather = [&](const SseEvent& event) {
        if (!is_request_event(event)) return;
        if (in_bytes(event.data)) {
            batch.spans.push_back({Batch::Span::event_in_bytes,
                                   size_t(event.data.data() - batch.bytes.data()),
                                   event.data.size()});
        } else {
            batch.spans.push_back(
                {Batch::Span::event_copied, batch.copied.size(), event.data.size()});
            batch.copied.append(event.data);
        }
    };
    const SseReceiver::RunHandler defer = [&](std::string_view run) {
        batch.spans.push_back(
            {Batch::Span::run_in_bytes, size_t(run.data() - batch.bytes.data()), run.size()});
    };
    batch.cap_passed = !receiver_.receive(batch.bytes, gather, defer);
}

void ParallelRequestLog::work() {
    RequestLogPrinter printer(options_, colour_);
    std::unique_lock lock(mutex_);
    for (;;) {
        // Cutting is sequential: one worker at a time takes the next batch in
        // stream order and cuts it, then reads and formats it while the next
        // worker cuts the batch after it. Each piece is read by one core only.
        const auto to_cut = [&] { return !cutting_ && cut_ < in_flight_.size(); };
        ++idle_;
        work_ready_.wait(lock,
                         [&] { return to_cut() || (stopping_ && cut_ == in_flight_.size()); });
        --idle_;
        if (!to_cut()) return;  // stopping: everything was cut
        Batch& batch = *in_flight_[cut_];
        cutting_ = true;
        lock.unlock();
        cut(batch);
        lock.lock();
        cutting_ = false;
        ++cut_;
        if (cut_ < in_flight_.size()) work_ready_.notify_one();
        lock.unlock();
        for (const Batch::Span& span : batch.spans) {
            if (span.kind == Batch::Span::run_in_bytes) {
                print_event_run(batch.text(span), printer, batch.out);
            } else {
                printer.take(batch.text(span), batch.out);
            }
        }
        lock.lock();
        batch.done = true;
        write_finished(lock);
    }
}

// Writes the finished batches at the front, in order. One thread writes at a
// time; a batch finished meanwhile is picked up by that writer's next round.
void ParallelRequestLog::write_finished(std::unique_lock<std::mutex>& lock) {
    if (writing_) return;
    writing_ = true;
    while (!in_flight_.empty() && in_flight_.front()->done) {
        std::unique_ptr<Batch> batch = std::move(in_flight_.front());
        in_flight_.pop_front();
        --cut_;
        lock.unlock();
        if (batch->cap_passed) warn_(sse_buffer_warning() + "\n");
        if (!batch->out.empty()) write_(batch->out);
        batch->clear();
        lock.lock();
        if (spare_.size() < max_in_flight_) spare_.push_back(std::move(batch));
        progress_.notify_all();
    }
    writing_ = false;
    progress_.notify_all();
}

}  // namespace corvane::cli
