/*
 * Runs each body on its own thread and keeps an entry until that thread is joined. A thread marks
 * its entry done under the mutex once its body returns; Start collects such entries, while JoinAll
 * takes them all. Both join only after releasing the mutex, because an unfinished thread still
 * needs it to set the flag.
 */
#include "service/support/thread_group.h"

#include <system_error>

namespace tandrel::service {

ThreadGroup::~ThreadGroup() {
    JoinAll();
}

void ThreadGroup::ReapFinishedLocked(std::list<Entry>* finished) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Splicing moves the node to the other list, so the next position is read first.
        auto next = std::next(it);
        if (it->done) finished->splice(finished->end(), entries_, it);
        it = next;
    }
}

bool ThreadGroup::Start(std::function<void()> body, size_t limit) {
    std::list<Entry> finished;
    bool started = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ReapFinishedLocked(&finished);
        if (entries_.size() < limit) {
            entries_.emplace_back();
            // List nodes keep their address even when spliced, so the thread may hold this pointer
            // until it ends.
            Entry* entry = &entries_.back();
            try {
                // The mutex is held until the thread is assigned, so even a very short body cannot
                // show as done before it can be joined.
                entry->thread = std::thread([this, entry, body = std::move(body)] {
                    body();
                    std::lock_guard<std::mutex> done(mutex_);
                    entry->done = true;
                });
                started = true;
            } catch (const std::system_error&) {
                entries_.pop_back();
            }
        }
    }
    // Finished threads have left their bodies; joining them only waits for their last return.
    for (Entry& e : finished)
        e.thread.join();
    return started;
}

size_t ThreadGroup::running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const Entry& e : entries_)
        n += e.done ? 0 : 1;
    return n;
}

void ThreadGroup::JoinAll() {
    std::list<Entry> all;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        all.splice(all.end(), entries_);
    }
    for (Entry& e : all) {
        if (e.thread.joinable()) e.thread.join();
    }
}

}  // namespace tandrel::service
