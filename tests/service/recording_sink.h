/*
 * Keeps a copy of each notice handed to Notify in one list under a mutex, so that a test can look
 * at what another thread has sent. Notify appends and then wakes WaitFor, which counts the list
 * again; the other readers take the same lock and return copies, which later notices or Clear
 * cannot change.
 */
#pragma once
// A notice sink that keeps every notice, for the engine's tests.

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "discovery/kernel/client_nas_record.h"
#include "service/engine/notice_sink.h"

namespace tandrel::service {

struct RecordedNotice {
    int32_t code;
    int32_t kind;
    int32_t clientId;
    std::string key;
    KnownNasRecord record;

    ClientNasRecord Decoded() const {
        ClientNasRecord out;
        ClientRecordFromNotice(record, &out);
        return out;
    }
};

class RecordingSink : public NoticeSink {
  public:
    bool Notify(int32_t code, int32_t kind, const KnownNasRecord* record,
                int32_t clientId) override {
        RecordedNotice n{code, kind, clientId, {}, {}};
        // A null record is accepted: the notice is still kept, with an empty key and a
        // value-initialized record.
        if (record != nullptr) {
            n.record = *record;
            n.key = KeyText(record->nasKey);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            notices_.push_back(n);
        }
        // Called after the lock is released, so a woken waiter does not block on the mutex at
        // once.
        changed_.notify_all();
        return true;
    }

    std::vector<RecordedNotice> Snapshot() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return notices_;
    }

    size_t Count(int32_t kind, int32_t code, const std::string& key = "") const {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t n = 0;
        for (const RecordedNotice& r : notices_) {
            // An empty key matches every notice: with keys A, A and B stored, no key gives 3 and
            // "A" gives 2.
            if (r.kind == kind && r.code == code && (key.empty() || r.key == key)) ++n;
        }
        return n;
    }

    // Waits until at least `count` notices of that kind and code (and key) have come.
    bool WaitFor(int32_t kind, int32_t code, size_t count, const std::string& key = "",
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The count covers everything since the last Clear, including notices that came before the
        // call. To wait for one more after 2, pass 3.
        return changed_.wait_for(lock, timeout, [&] {
            size_t n = 0;
            for (const RecordedNotice& r : notices_) {
                if (r.kind == kind && r.code == code && (key.empty() || r.key == key)) ++n;
            }
            return n >= count;
        });
    }

    // The latest notice of that kind, code and key (a zero notice when none came).
    RecordedNotice Last(int32_t kind, int32_t code, const std::string& key) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = notices_.rbegin(); it != notices_.rend(); ++it) {
            // Unlike in Count, an empty key is no wildcard here.
            if (it->kind == kind && it->code == code && it->key == key) return *it;
        }
        return RecordedNotice{};
    }

    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        notices_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<RecordedNotice> notices_;
};

}  // namespace tandrel::service
