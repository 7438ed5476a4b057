// Searches: the current list for the asking client, three broadcasts, and an ageing window after
// which units that did not answer are removed.

#include <algorithm>
#include <string>

#include "discovery/codec/disc_packet.h"
#include "service/engine/discovery_engine.h"

namespace tandrel::service {

void DiscoveryEngine::StartSearch(int32_t clientId) {
    if (stop_.IsSet()) return;
    std::vector<LocalAddress> used;
    const bool up = UsedAddresses(&used) && NetworkUp(used, settings_.confined());
    if (!up) {
        std::lock_guard<std::mutex> lock(knownMutex_);
        for (const KnownNasRecord& record : known_)
            sink_.Notify(NAS_REMOVED, NOTICE_NAS, &record, 0);
        Trace("no network: known list emptied");
        known_.clear();
    } else {
        ListKnown(clientId);
        if (stop_.IsSet()) return;
    }
    if (agingRunning_) return;  // the running search serves this client too
    if (agingThread_.joinable()) agingThread_.join();
    {
        std::lock_guard<std::mutex> lock(seenMutex_);
        seen_.clear();
    }
    searching_ = true;
    SendSearch();
    {
        std::lock_guard<std::mutex> lock(agingMutex_);
        agingEvent_ = false;
    }
    agingRunning_ = true;
    agingThread_ = std::thread(&DiscoveryEngine::AgingThread, this);
}

void DiscoveryEngine::ListKnown(int32_t clientId) {
    std::vector<std::string> keys;
    {
        std::lock_guard<std::mutex> lock(knownMutex_);
        for (const KnownNasRecord& record : known_)
            keys.push_back(KeyText(record.nasKey));
    }
    // Paced, but a list that any LAN host can fill never holds up the search for long; the
    // lock is taken per unit, so packets keep being taken meanwhile.
    std::chrono::milliseconds gap = settings_.listedNoticeGap;
    if (keys.size() > 1) {
        gap = std::min(gap, std::chrono::milliseconds(settings_.listingBudget.count() /
                                                      static_cast<long>(keys.size() - 1)));
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && gap.count() > 0 && stop_.WaitFor(gap)) return;
        std::lock_guard<std::mutex> lock(knownMutex_);
        // One that left meanwhile is not listed; one added meanwhile was told to everyone.
        const int index = FindKnownLocked(keys[i]);
        if (index >= 0)
            sink_.Notify(NAS_ADDED, NOTICE_NAS, &known_[static_cast<size_t>(index)], clientId);
    }
}

void DiscoveryEngine::AgingThread() {
    bool woken = false;
    {
        std::unique_lock<std::mutex> lock(agingMutex_);
        // False when the whole window passed, true when agingEvent_ was set; a spurious wake-up
        // goes on waiting. A window cut short removes nothing, because units may still have been
        // about to answer.
        woken = agingChanged_.wait_for(lock, settings_.agingWindow, [&] { return agingEvent_; });
    }
    if (!woken) {
        searching_ = false;
        std::lock_guard<std::mutex> lock(knownMutex_);
        for (auto it = known_.begin(); it != known_.end();) {
            const std::string key = KeyText(it->nasKey);
            bool seen = false;
            {
                // seenMutex_ is taken inside knownMutex_; code that needs both must keep that
                // order or risk a deadlock.
                std::lock_guard<std::mutex> seenLock(seenMutex_);
                seen = std::find(seen_.begin(), seen_.end(), key) != seen_.end();
            }
            if (seen) {
                ++it;
                continue;
            }
            Trace("did not answer: " + key);
            // The notice reads the record in place, so it has to go out before the erase.
            sink_.Notify(NAS_REMOVED, NOTICE_NAS, &*it, 0);
            it = known_.erase(it);
        }
    }
    searching_ = false;
    sink_.Notify(0, NOTICE_SEARCH_DONE, nullptr, 0);
    agingRunning_ = false;
}

}  // namespace tandrel::service
