// Response send deadlines: registration, the sweep the connection runs at
// every poll, and the clear when it ends.
#include "proto/streams/streams.hpp"

namespace corvane::h2 {

void Streams::register_response_deadline(Key k, std::shared_ptr<ResponseDeadline> d) {
    d->stage = static_cast<uint8_t>(DeadlineStage::Registered);
    store_[k].response_deadline = d;
    response_deadlines_.push_back({store_[k].id, std::move(d)});
}

std::optional<IoError> Streams::sweep_response_send_deadlines(Waiter* conn) {
    const Instant now = store_.now();
    std::optional<IoError> result;
    std::vector<DeadlineEntry> removed;  // released after the walk
    auto remove_at = [&](size_t i) {
        removed.push_back(std::move(response_deadlines_[i]));
        response_deadlines_[i] = std::move(response_deadlines_.back());
        response_deadlines_.pop_back();
    };
    auto retire_and_wake = [](ResponseDeadline& d) {
        d.raise(DeadlineStage::Retired);
        if (d.waiter) d.waiter();
    };
    size_t i = 0;
    while (i < response_deadlines_.size()) {
        DeadlineEntry& e = response_deadlines_[i];
        e.record->waiter = [conn] { conn->wake(); };
        const auto found = store_.find(e.stream_id);
        if (!found) {
            retire_and_wake(*e.record);
            remove_at(i);
            continue;
        }
        Stream& s = store_[*found];
        auto retire = [&] {
            s.response_deadline.reset();
            update_counts(*found, s.is_pending_reset_expiration());
            remove_at(i);
        };
        const auto scheduled = s.state.scheduled_reset_reason();
        if (s.state.closed_error() != nullptr || (scheduled && *scheduled != Reason::NO_ERROR)) {
            retire_and_wake(*e.record);
            retire();
            continue;
        }
        const DeadlineStage stage = e.record->current();
        if (stage >= DeadlineStage::WriteFinished) {
            retire();
            continue;
        }
        if (!e.record->expiry || now < *e.record->expiry) {
            ++i;
            continue;
        }
        if (stage != DeadlineStage::Registered) {
            result = IoError{IoErrorKind::TimedOut,
                             "response send deadline expired with codec-staged EOS"};
            break;
        }
        if (send_library_reset(*found, Reason::CANCEL, Initiator::Library,
                               /*counts_against_limit=*/false)) {
            result = IoError{IoErrorKind::Other, "unexpected caller cancellation failure"};
            break;
        }
        retire_and_wake(*e.record);
        remove_at(i);
    }

    deadline_timer_.reset();
    for (const auto& e : response_deadlines_)
        if (e.record->expiry && (!deadline_timer_ || *e.record->expiry < *deadline_timer_))
            deadline_timer_ = e.record->expiry;
    if (deadline_timer_ && *deadline_timer_ <= now) conn->wake();
    conn_task_ = conn;
    return result;
}

void Streams::clear_response_send_deadlines() {
    std::vector<DeadlineEntry> taken = std::exchange(response_deadlines_, {});
    for (auto& e : taken) {
        e.record->raise(DeadlineStage::Retired);
        if (e.record->waiter) e.record->waiter();
        if (auto found = store_.find(e.stream_id)) {
            Stream& s = store_[*found];
            s.response_deadline.reset();
            update_counts(*found, s.is_pending_reset_expiration());
        }
    }
    deadline_timer_.reset();
}

}  // namespace corvane::h2
