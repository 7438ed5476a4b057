// What the engine does with each accepted packet and each probe outcome.

#include <algorithm>
#include <cstring>
#include <iterator>

#include "discovery/codec/disc_packet.h"
#include "service/engine/discovery_engine.h"

namespace tandrel::service {
namespace {

// Only this many leading bytes of the packet decide in OnAnnounce whether a known unit has
// changed; a difference further back goes unnoticed.
constexpr size_t kCompareBytes = 52;

// The notice code of a REQ_ASK reply. Codes the NAS may add later are a plain failure.
int32_t AskResultCode(int32_t resultCode) {
    switch (resultCode) {
        case 0:
            return 0;
        case -266:
            return 3;
        case -261:
            return 2;
        default:
            return 1;  // -255, -250 and anything unknown
    }
}

template <size_t N>
void CopyText(char (&to)[N], const char (&from)[N]) {
    // Both arrays must have the same size N, or the call does not compile. The last byte is forced
    // to zero, so the copy is terminated even when the source is not.
    std::memcpy(to, from, N);
    to[N - 1] = '\0';
}

// The reply record re-encoded with the parameters of the request it answers, so a client can
// tell which request this result is for. The items come from one packet; the parameter items
// are appended (a reply's own encoding does not carry them).
void PutAskReply(const DiscoveredNas& reply, const DiscoveredNas& request, KnownNasRecord* out) {
    DiscoveredNas record = reply;
    CopyText(record.nasKey, request.nasKey);
    CopyText(record.param9, request.param9);
    CopyText(record.param10, request.param10);
    uint8_t* packet = nullptr;
    // The client's record takes the new packet only when the encoding and both added items
    // succeed. After a failure it still holds the packet it came with, and the notice goes out
    // with that.
    if (disc_pkt_encode(&packet, 512, &record) > 0 &&
        disc_pkt_add_string(&packet, 9, 0, record.param9) == DISC_OK &&
        disc_pkt_add_string(&packet, 10, 0, record.param10) == DISC_OK) {
        std::memset(out->packet, 0, sizeof out->packet);
        std::memcpy(out->packet, packet, static_cast<size_t>(disc_pkt_total_length(packet)));
    }
    disc_pkt_free(&packet);
}

}  // namespace

void DiscoveryEngine::NoteSeenLocked(std::string_view key) {
    // Outside a search nothing is collected. During one, a unit that answers several times is
    // listed once.
    if (!searching_) return;
    std::lock_guard<std::mutex> lock(seenMutex_);
    if (std::find(seen_.begin(), seen_.end(), key) == seen_.end()) seen_.emplace_back(key);
}

// New units are appended and changed ones replaced in place, so a search from the front finds the
// oldest. The first pass skips units with an interface that is Reachable or ToProbe, the second
// only those with a Reachable one. If three units are ToProbe, Reachable and neither, in that
// order, the third goes first although the first is older.
bool DiscoveryEngine::MakeRoomLocked() {
    if (known_.size() < settings_.maxKnown) return true;
    auto reachableOr = [](const KnownNasRecord& record, ReachState also) {
        return std::any_of(std::begin(record.reach), std::end(record.reach), [&](uint32_t state) {
            return state == static_cast<uint32_t>(ReachState::Reachable) ||
                   state == static_cast<uint32_t>(also);
        });
    };
    // Probed and found unreachable first; then one still being probed (or never probed).
    auto victim = std::find_if(known_.begin(), known_.end(), [&](const KnownNasRecord& r) {
        return !reachableOr(r, ReachState::ToProbe);
    });
    if (victim == known_.end()) {
        victim = std::find_if(known_.begin(), known_.end(), [&](const KnownNasRecord& r) {
            return !reachableOr(r, ReachState::Reachable);
        });
    }
    if (victim == known_.end()) return false;
    const std::string key = KeyText(victim->nasKey);
    Trace("known list full: " + key + " gives way");
    // The notice and the erasures below need the record and its key, so the unit itself is erased
    // last.
    sink_.Notify(NAS_REMOVED, NOTICE_NAS, &*victim, 0);
    {
        std::lock_guard<std::mutex> lock(seenMutex_);
        seen_.erase(std::remove(seen_.begin(), seen_.end(), key), seen_.end());
    }
    {
        // A reachability request left behind would make OnUnreachable believe that one is still
        // running if the unit came back, and no new one would be sent.
        std::lock_guard<std::mutex> lock(pendingMutex_);
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                      [&](const PendingRequest& p) {
                                          return p.type == REQ_REACH && p.key == key;
                                      }),
                       pending_.end());
    }
    known_.erase(victim);
    return true;
}

void DiscoveryEngine::AddPendingLocked(PendingRequest request) {
    // With a limit of 0 an empty list would already count as full, and there would be no oldest
    // entry to erase below.
    if (settings_.maxPending == 0) return;
    if (pending_.size() >= settings_.maxPending) {
        auto oldest = std::find_if(pending_.begin(), pending_.end(),
                                   [](const PendingRequest& p) { return p.type == REQ_REACH; });
        if (oldest == pending_.end()) oldest = pending_.begin();
        Trace("pending list full: the request to " + oldest->key + " is given up");
        pending_.erase(oldest);
    }
    pending_.push_back(std::move(request));
}

bool DiscoveryEngine::ProbeOwedLocked(const KnownNasRecord& stored) const {
    if (probing_.count(KeyText(stored.nasKey)) != 0) return false;
    return std::any_of(std::begin(stored.reach), std::end(stored.reach), [](uint32_t state) {
        return state == static_cast<uint32_t>(ReachState::ToProbe);
    });
}

bool DiscoveryEngine::OnNasEvent(int event, ProcessingBlock& block) {
    std::lock_guard<std::mutex> lock(knownMutex_);
    const std::string key = KeyText(block.record.nasKey);
    const int index = FindKnownLocked(key);
    if (event != 0) {  // a probe ended (-1: cut short by the stop)
        auto probing = probing_.find(key);
        if (probing != probing_.end() && --probing->second <= 0) probing_.erase(probing);
        if (event < 0) return false;
    }
    if (event == 1) {
        if (index >= 0) known_[static_cast<size_t>(index)] = block.record;
        sink_.Notify(NAS_REACH, NOTICE_NAS, &block.record, 0);
        return true;
    }
    if (event == 2) {
        OnUnreachable(block, index);
        return true;
    }
    switch (block.nas.command) {
        case DISC_ANNOUNCE:
            return OnAnnounce(block, index);
        case DISC_REPLY:
            OnReply(block, index);
            return false;
        case DISC_LEAVE:
            if (index >= 0) {
                known_.erase(known_.begin() + index);
                sink_.Notify(NAS_REMOVED, NOTICE_NAS, &block.record, 0);
            }
            return true;
        default:
            return false;
    }
}

bool DiscoveryEngine::OnAnnounce(ProcessingBlock& block, int index) {
    const std::string key = KeyText(block.record.nasKey);
    if (index < 0) {
        if (!MakeRoomLocked()) {
            Trace("known list full of reachable units: " + key + " not taken");
            return false;
        }
        NoteSeenLocked(key);
        known_.push_back(block.record);
        Trace("added " + key);
        sink_.Notify(NAS_ADDED, NOTICE_NAS, &block.record, 0);
        return true;
    }
    NoteSeenLocked(key);
    KnownNasRecord& stored = known_[static_cast<size_t>(index)];
    // Unchanged: probed now only if its probe was left out while every thread was busy.
    if (std::memcmp(stored.packet, block.record.packet, kCompareBytes) == 0) {
        return ProbeOwedLocked(stored);
    }
    stored = block.record;
    Trace("changed " + key);
    sink_.Notify(NAS_CHANGED, NOTICE_NAS, &block.record, 0);
    std::lock_guard<std::mutex> lock(pendingMutex_);
    auto change = FindPendingLocked(REQ_CHANGE, key);
    if (change != pending_.end()) pending_.erase(change);  // the change took effect
    return true;
}

// Replies are sorted by their request flags, and the order of the tests matters: ask and reach
// need an exact value, task only its bit. Flags 0x2001 are therefore a task reply, not an ask, and
// 0xA000 is a task reply too. Whatever is left is compared with the flags of pending changes. A
// reply without a matching request is dropped.
void DiscoveryEngine::OnReply(ProcessingBlock& block, int index) {
    if (index < 0) return;
    const std::string key = KeyText(block.record.nasKey);
    const uint32_t flags = block.nas.requestFlags;
    const int32_t result = block.nas.resultCode;
    std::lock_guard<std::mutex> lock(pendingMutex_);
    if (flags == kAskFlags) {
        auto ask = FindPendingLocked(REQ_ASK, key);
        if (ask == pending_.end()) return;
        // Must run before the notice, which carries the rewritten record, and before the erase,
        // which ends the life of `ask`.
        PutAskReply(block.nas, ask->decoded, &block.record);
        sink_.Notify(AskResultCode(result), NOTICE_RESULT, &block.record, ask->clientId);
        pending_.erase(ask);
    } else if (flags & kTaskFlagBit) {
        auto task = FindPendingLocked(REQ_TASK, key);
        if (task == pending_.end()) return;
        int32_t code = -1;
        bool final = false;
        // Results 5568 and 5570 end the task and drop its request. The other three listed ones
        // report progress and keep it pending for further replies; an unlisted result sends
        // nothing and also leaves it pending.
        switch (result) {
            case 5566:
                code = 0;
                break;
            case 5567:
                code = 3;
                break;
            case 5569:
                code = 4;
                break;
            case 5568:
                code = 2;
                final = true;
                break;
            case 5570:
                code = 1;
                final = true;
                break;
            default:
                return;
        }
        sink_.Notify(code, NOTICE_PROGRESS, &block.record, task->clientId);
        if (final) pending_.erase(task);
    } else if (flags == kReachFlags) {
        auto reach = FindPendingLocked(REQ_REACH, key);
        if (reach == pending_.end()) return;
        KnownNasRecord& stored = known_[static_cast<size_t>(index)];
        const int count = std::min<int>(block.nas.interfaceCount, kDiscMaxInterfaces);
        for (int i = 0; i < count; ++i) {
            // The test reads the stored record but the mark goes into the new one, which then
            // replaces it. If the first of two interfaces is stored as NotProbed, a refusal marks
            // only the second.
            if (result != 0 && stored.reach[i] != static_cast<uint32_t>(ReachState::NotProbed)) {
                block.record.reach[i] = static_cast<uint32_t>(ReachState::RequestRefused);
            }
        }
        stored = block.record;
        sink_.Notify(NAS_REACH, NOTICE_NAS, &block.record, 0);
        pending_.erase(reach);
    } else {
        // Only a failure is handled here. A result of 0 leaves the request pending, and OnAnnounce
        // removes it once the unit announces changed data.
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->type == REQ_CHANGE && it->decoded.requestFlags == flags && it->key == key &&
                result != 0) {
                sink_.Notify(NAS_REQUEST_FAILED, NOTICE_NAS, &block.record, it->clientId);
                pending_.erase(it);
                // The erase invalidates `it`, so the loop must end here; one reply settles at most
                // one request.
                break;
            }
        }
    }
}

void DiscoveryEngine::OnUnreachable(ProcessingBlock& block, int index) {
    if (index < 0) return;  // it left or gave way meanwhile: no reply would be taken
    const std::string key = KeyText(block.record.nasKey);
    std::lock_guard<std::mutex> lock(pendingMutex_);
    KnownNasRecord& stored = known_[static_cast<size_t>(index)];
    if (FindPendingLocked(REQ_REACH, key) != pending_.end()) {  // one at a time
        // The probe's outcome is kept all the same, so the unit does not look owed a probe.
        if (std::memcmp(stored.packet, block.record.packet, kCompareBytes) == 0) {
            stored = block.record;
        }
        return;
    }
    stored = block.record;

    DiscoveredNas request = block.nas;
    request.command = DISC_REQUEST;
    request.requestFlags = kReachFlags;
    std::vector<LocalAddress> used;
    UsedAddresses(&used);
    const std::string requester = RequesterAddress(used, block.nas);
    std::memset(request.requesterIp, 0, sizeof request.requesterIp);
    std::memcpy(request.requesterIp, requester.data(),
                std::min(requester.size(), sizeof request.requesterIp - 1));
    std::vector<uint8_t> buffer(kDiscMaxPacket + 4);
    uint8_t* packet = buffer.data();
    if (disc_pkt_encode(&packet, kDiscMaxPacket, &request) < 0) return;
    AddPendingLocked({REQ_REACH, 0, key, request});
    Trace("asking " + key + " whether it can be reached");
    block.reachRequest = std::move(buffer);  // sent by the probe thread after the locks
}

}  // namespace tandrel::service
