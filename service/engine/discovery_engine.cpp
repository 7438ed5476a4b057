/*
 * Listens for broadcast packets on one thread, turns each valid one into a block of its own,
 * enters it in the known list and checks the announced web services on separate threads. A
 * datagram runs from ReceiverLoop through AcceptDatagram and DispatchPacket to OnNasEvent, and an
 * announcement may go on to StartProbe and ProbeThread, which reports back through OnNasEvent.
 * Follow-up packets from probes go to a queue that one repeater thread empties. The threads share
 * the stop signal and the mutex-guarded lists and counters. Stop must end the receiver before it
 * waits for the probes, because the receiver starts them.
 */
#include "service/engine/discovery_engine.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "discovery/codec/byte_order.h"
#include "discovery/codec/disc_packet.h"
#include "discovery/kernel/nas_queries.h"
#include "discovery/net/udp_broadcast.h"
#include "service/engine/url_probe.h"

namespace tandrel::service {
namespace {

// The cast keeps the low byte, so a seed of 300 gives 44.
uint8_t FirstSequence() {
    std::random_device seed;
    return static_cast<uint8_t>(seed());
}

}  // namespace

// The `addresses` and `settings_` tests depend on order: settings_ is declared first, so it is
// already filled when SystemAddresses and sender_ read it, while the `settings` parameter has been
// moved from by then.
DiscoveryEngine::DiscoveryEngine(EngineSettings settings, NoticeSink& sink, AddressSource addresses,
                                 ReachProbe probe)
    : settings_(std::move(settings)),
      sink_(sink),
      addresses_(addresses ? std::move(addresses) : SystemAddresses(settings_)),
      probe_(std::move(probe)),
      sender_(settings_.port, settings_.sendTimeout, FirstSequence()) {
    // The default probe captures this object and hands out a pointer to probeAbort_, so no probe
    // may outlive the engine. Stop joins them all before the members go away.
    if (!probe_) {
        probe_ = [this](const std::string& url) {
            ProbeOptions options;
            options.timeout = settings_.probeTimeout;
            // A confined engine (tests, namespaces) never goes through a proxy.
            options.useProxy = !settings_.confined();
            options.abort = &probeAbort_;
            return IsUrlReachable(url, options);
        };
    }
}

// A std::thread destroyed while joinable terminates the process, so the threads are joined here
// unless Stop has already run.
DiscoveryEngine::~DiscoveryEngine() {
    Stop();
}

void DiscoveryEngine::Trace(const std::string& text) const {
    if (settings_.trace) settings_.trace("[engine] " + text);
}

bool DiscoveryEngine::UsedAddresses(std::vector<LocalAddress>* out) const {
    return addresses_(out);
}

// With discovery off this succeeds with both descriptors still -1 and no receiver thread, a state
// Stop copes with.
bool DiscoveryEngine::Start(std::string* error) {
    if (!settings_.enabled) {
        Trace("discovery is off");
        return true;
    }
    listenFd_ = OpenDiscoveryListener(settings_.port, error);
    if (listenFd_ < 0) return false;
    // Non-blocking, so the write in Stop cannot hang.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        if (error) *error = "eventfd failed";
        close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    receiverThread_ = std::thread(&DiscoveryEngine::ReceiverLoop, this);
    Trace("listening on UDP port " + std::to_string(settings_.port));
    return true;
}

void DiscoveryEngine::BeginStop() {
    probeAbort_ = true;
    // The flag is set before repeatMutex_ is taken and released. The repeater tests the flag under
    // that mutex, so it either sees the flag or is already waiting when the notify comes; without
    // the pass through the mutex the wake-up could be lost.
    stop_.Set();
    { std::lock_guard<std::mutex> lock(repeatMutex_); }
    repeatChanged_.notify_all();
}

// Later calls return at once. stopped_ is a plain bool, so calls must not overlap.
void DiscoveryEngine::Stop() {
    if (stopped_) return;
    stopped_ = true;
    BeginStop();
    if (settings_.enabled) SendStop();
    if (wakeFd_ >= 0) {
        // An eventfd takes an 8-byte count. Nothing reads it back, so the descriptor stays
        // readable and poll returns even if the receiver was busy at this moment.
        const uint64_t one = 1;
        ssize_t ignored = write(wakeFd_, &one, sizeof one);
        (void)ignored;
    }
    if (receiverThread_.joinable()) receiverThread_.join();
    {
        std::lock_guard<std::mutex> lock(agingMutex_);
        agingEvent_ = true;
    }
    agingChanged_.notify_all();
    if (agingThread_.joinable()) agingThread_.join();
    probes_.JoinAll();
    if (repeaterThread_.joinable()) repeaterThread_.join();  // no probe is left to start it
    // Closed only after the receiver is joined: a closed descriptor number can be reused, and poll
    // would then watch some other file.
    if (listenFd_ >= 0) close(listenFd_);
    if (wakeFd_ >= 0) close(wakeFd_);
    listenFd_ = wakeFd_ = -1;
}

void DiscoveryEngine::ReceiverLoop() {
    // Room for the spare-capacity marker behind a full packet.
    uint8_t buffer[kDiscMaxPacket + 4];
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const int rc = poll(fds, 2, -1);
        if (rc < 0 && errno == EINTR) continue;
        // The wake descriptor is tested before the socket, so a stop wins over datagrams still
        // queued.
        if (rc < 0 || fds[1].revents != 0 || stop_.IsSet()) break;
        // Here poll reported only an error or hang-up on the socket. It would report it again at
        // once, and the loop would spin.
        if ((fds[0].revents & POLLIN) == 0) break;
        unsigned ifindex = 0;
        uint32_t source = 0;
        const ssize_t n = ReceiveDatagram(listenFd_, buffer, kDiscMaxPacket, &ifindex, &source);
        if (n < 0) break;
        if (stop_.IsSet()) break;
        AcceptDatagram(buffer, static_cast<size_t>(n), ifindex, source);
    }
    Trace("receiver ended");
}

void DiscoveryEngine::AcceptDatagram(uint8_t* buffer, size_t received, unsigned ifindex,
                                     uint32_t source) {
    if (settings_.confined()) {
        std::vector<LocalAddress> used;
        // When the addresses cannot be read, the datagram counts as not ours and is dropped.
        const bool ours = UsedAddresses(&used) &&
                          std::any_of(used.begin(), used.end(), [&](const LocalAddress& local) {
                              return local.ifindex == ifindex;
                          });
        if (!ours) return;  // heard on an interface this engine does not use
    }
    int total = 0;
    if (disc_pkt_check(buffer, received, &total) < 0) return;
    if (ring_.Contains(buffer)) return;
    // The ring compares headers as they arrive, so the copy is made before the buffer is
    // descrambled in place and its flags are changed.
    uint8_t header[kDiscHeaderLen];
    std::memcpy(header, buffer, sizeof header);
    if (disc_pkt_descramble(buffer, static_cast<size_t>(total)) < 0) return;
    buffer[kDiscOffFlags] &= static_cast<uint8_t>(~kDiscFlagBuilderOwned);
    // Writes the room left behind the packet into the two bytes after it: a packet 100 bytes short
    // of kDiscMaxPacket gets 100, a full one gets 0. That is why the buffer must be larger than
    // kDiscMaxPacket.
    disc_bytes::Put16(buffer + total, static_cast<uint32_t>(kDiscMaxPacket - total));
    DiscoveredNas nas;
    if (disc_pkt_decode(buffer, static_cast<size_t>(total), &nas) < 0) return;
    // Remembered only once decoding has succeeded, so a packet that fails does not enter the ring.
    ring_.Remember(header);
    DispatchPacket(nas, buffer, received, source);
}

void DiscoveryEngine::DispatchPacket(const DiscoveredNas& nas, const uint8_t* packet,
                                     size_t received, uint32_t source) {
    if (nas.command != DISC_ANNOUNCE && nas.command != DISC_REPLY && nas.command != DISC_LEAVE) {
        return;
    }
    // Shared, because the probe thread keeps using the block after this call has returned.
    auto block = std::make_shared<ProcessingBlock>();
    std::memset(&block->record, 0, sizeof block->record);
    block->nas = nas;
    block->source = source;
    std::memcpy(block->record.packet, packet, std::min<size_t>(received, kDiscMaxPacket));
    std::strncpy(block->record.nasKey, nas.nasKey, kNasKeySize);
    for (int i = 0; i < kReachSlots; ++i) {
        // Only interfaces that report a link are marked for probing; ProbeThread skips the others.
        block->record.reach[i] = static_cast<uint32_t>(
            nas.interfaces[i].linkState() != 0 ? ReachState::ToProbe : ReachState::NotProbed);
    }
    if (stop_.IsSet()) return;
    // Taken here, never behind probes: a search answer is listed however busy probing is.
    if (!OnNasEvent(0, *block) || nas.command != DISC_ANNOUNCE) return;
    if (!StartProbe(block)) Trace(std::string("busy: probe of ") + nas.nasKey + " left for later");
}

// Both the count per source and the mark per key are raised before the thread starts, since a
// quick probe could finish before Start returns. If no thread starts, both are taken back.
bool DiscoveryEngine::StartProbe(const std::shared_ptr<ProcessingBlock>& block) {
    const uint32_t source = block->source;
    {
        std::lock_guard<std::mutex> lock(probeCountMutex_);
        size_t& running = probesBySource_[source];
        if (running >= settings_.maxProbesPerSource) {
            // The lookup above has just created a zero entry if the source was new. This happens
            // with a limit of 0, and the entry would otherwise stay for good.
            if (running == 0) probesBySource_.erase(source);
            return false;
        }
        ++running;
    }
    // Captures the source by value because it runs on the probe thread later. Erasing at zero
    // keeps the map down to sources with running probes.
    auto release = [this, source] {
        std::lock_guard<std::mutex> lock(probeCountMutex_);
        auto it = probesBySource_.find(source);
        if (it != probesBySource_.end() && --it->second == 0) probesBySource_.erase(it);
    };
    const std::string key = KeyText(block->record.nasKey);
    {
        std::lock_guard<std::mutex> lock(knownMutex_);
        ++probing_[key];
    }
    const bool started = probes_.Start(
        [this, block, release] {
            ProbeThread(block);
            release();
        },
        settings_.maxProbeThreads);
    if (!started) {
        // Called before knownMutex_ is taken, as the probe-count lock is never held together with
        // another.
        release();
        std::lock_guard<std::mutex> lock(knownMutex_);
        if (--probing_[key] <= 0) probing_.erase(key);
    }
    return started;
}

void DiscoveryEngine::ProbeThread(const std::shared_ptr<ProcessingBlock>& block) {
    std::vector<LocalAddress> used;
    UsedAddresses(&used);
    bool anyReachable = false;
    // Clamped so that the decoded count cannot lead the loop past the interface array.
    const int count = std::min<int>(block->nas.interfaceCount, kDiscMaxInterfaces);
    for (int i = 0; i < count; ++i) {
        if (block->record.reach[i] != static_cast<uint32_t>(ReachState::ToProbe)) continue;
        const uint32_t address = block->nas.interfaces[i].address5;
        const std::string url = std::string(block->nas.webHttps ? "https" : "http") + "://" +
                                DottedIpv4(address) + ":" + std::to_string(block->nas.webPort);
        // The tests short-circuit: after a stop, or for an address that may not be probed, no
        // request is made and the slot becomes Unreachable.
        const bool reachable =
            !stop_.IsSet() && MayProbe(address, used, settings_.confined()) && probe_(url);
        Trace(url + (reachable ? " reachable" : " not reachable"));
        block->record.reach[i] =
            static_cast<uint32_t>(reachable ? ReachState::Reachable : ReachState::Unreachable);
        // One reachable interface is enough for event 1; event 2 means none was, and -1 that the
        // engine is stopping.
        anyReachable = anyReachable || reachable;
    }
    // Also on the way out: the unit must not stay marked as being probed.
    OnNasEvent(stop_.IsSet() ? -1 : anyReachable ? 1 : 2, *block);
    // Queued rather than sent here, so this thread ends without sitting through the gaps between
    // three sends.
    if (!block->reachRequest.empty()) QueueRepeated(std::move(block->reachRequest), 3);
}

void DiscoveryEngine::SendRepeated(uint8_t* buffer, size_t size, int times) {
    if (!settings_.enabled) return;
    for (int i = 0; i < times; ++i) {
        if (i > 0 && stop_.WaitFor(settings_.repeatGap)) return;
        // Read again for each round, so a repeat follows address changes made since the last one.
        std::vector<LocalAddress> used;
        const bool read = UsedAddresses(&used);
        if (sender_.SendToAll(read ? &used : nullptr, buffer, size) < 0) return;
    }
}

void DiscoveryEngine::QueueRepeated(std::vector<uint8_t> packet, int times) {
    // A maxPending of 0 has to leave here: the trimming loop below would never end its condition
    // and would pop from an empty deque.
    if (!settings_.enabled || times <= 0 || settings_.maxPending == 0) return;
    {
        std::lock_guard<std::mutex> lock(repeatMutex_);
        // Tested under the mutex that BeginStop passes through, so no repeater thread is created
        // once that pass is over.
        if (stop_.IsSet()) return;
        while (repeats_.size() >= settings_.maxPending)
            repeats_.pop_front();
        repeats_.push_back({std::move(packet), times, std::chrono::steady_clock::now()});
        if (!repeaterThread_.joinable()) {
            repeaterThread_ = std::thread(&DiscoveryEngine::RepeaterLoop, this);
        }
    }
    repeatChanged_.notify_all();
}

void DiscoveryEngine::RepeaterLoop() {
    std::unique_lock<std::mutex> lock(repeatMutex_);
    for (;;) {
        repeatChanged_.wait(lock, [&] { return stop_.IsSet() || !repeats_.empty(); });
        if (stop_.IsSet()) return;
        // The queue is not sorted by due time: a new send is due at once but stands behind repeats
        // that are due later.
        auto next = std::min_element(
            repeats_.begin(), repeats_.end(),
            [](const QueuedSend& a, const QueuedSend& b) { return a.due < b.due; });
        // A copy: the entry may give way while the lock is released.
        const std::chrono::steady_clock::time_point due = next->due;
        if (due > std::chrono::steady_clock::now()) {
            // The lock is released while waiting, and changes to the deque invalidate `next`, so
            // the search starts over afterwards.
            repeatChanged_.wait_until(lock, due);  // or a newer send, or the stop
            continue;
        }
        // Taken out of the queue before unlocking, so QueueRepeated cannot drop it during the
        // send.
        QueuedSend send = std::move(*next);
        repeats_.erase(next);
        lock.unlock();
        // The same buffer every time: the repeats carry the very same bytes.
        std::vector<LocalAddress> used;
        const bool read = UsedAddresses(&used);
        const bool sent =
            sender_.SendToAll(read ? &used : nullptr, send.packet.data(), send.packet.size()) >= 0;
        lock.lock();
        // With 3 sends asked for, left goes 3, 2, 1, 0 and the entry is queued again twice. A
        // failed send, or a queue that filled up meanwhile, ends the repeats early.
        if (sent && --send.left > 0 && repeats_.size() < settings_.maxPending) {
            send.due = std::chrono::steady_clock::now() + settings_.repeatGap;
            repeats_.push_back(std::move(send));
        }
    }
}

// Blocks the caller for two repeat gaps, as three sends have two gaps between them, unless a stop
// cuts it short.
void DiscoveryEngine::SendSearch() {
    uint8_t buffer[kDiscMaxPacket + 4] = {};
    uint8_t* packet = buffer;
    if (disc_pkt_init(&packet, kDiscMaxPacket, DISC_SEARCH) < 0) return;
    Trace("search");
    SendRepeated(buffer, sizeof buffer, 3);
}

// A single send without any wait, so it still goes out although BeginStop has already set the stop
// signal.
void DiscoveryEngine::SendStop() {
    uint8_t buffer[kDiscMaxPacket + 4] = {};
    uint8_t* packet = buffer;
    if (disc_pkt_init(&packet, kDiscMaxPacket, DISC_STOP) < 0) return;
    std::vector<LocalAddress> used;
    const bool read = UsedAddresses(&used);
    sender_.SendToAll(read ? &used : nullptr, buffer, sizeof buffer);
}

// The index holds only while the caller keeps knownMutex_; -1 means the key is not listed.
int DiscoveryEngine::FindKnownLocked(std::string_view key) const {
    for (size_t i = 0; i < known_.size(); ++i) {
        if (KeyText(known_[i].nasKey) == key) return static_cast<int>(i);
    }
    return -1;
}

std::vector<DiscoveryEngine::PendingRequest>::iterator DiscoveryEngine::FindPendingLocked(
    int32_t type, std::string_view key) {
    return std::find_if(pending_.begin(), pending_.end(),
                        [&](const PendingRequest& p) { return p.type == type && p.key == key; });
}

std::vector<std::string> DiscoveryEngine::KnownKeys() const {
    std::lock_guard<std::mutex> lock(knownMutex_);
    std::vector<std::string> keys;
    for (const KnownNasRecord& r : known_)
        keys.push_back(KeyText(r.nasKey));
    return keys;
}

// A snapshot: the count may have changed by the time the caller uses it.
size_t DiscoveryEngine::PendingCount() const {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return pending_.size();
}

}  // namespace tandrel::service
