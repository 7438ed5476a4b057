/*
 * Plays NAS units on the discovery protocol. One thread sits in Loop(), takes datagrams from the
 * listening socket and passes searches to OnSearch() and new requests to OnRequest(); both build
 * their packets under the mutex and send them after releasing it. Start(), Stop() and the other
 * public calls run on the caller's thread and share the units and the request list with Loop()
 * through that mutex. Stop() wakes the thread through an eventfd and a condition variable, joins
 * it, and only then sends the leave packets.
 */
#include "sim/discovery/discovery_responder.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "discovery/codec/disc_packet.h"
#include "discovery/net/interface_addresses.h"
#include "discovery/net/udp_broadcast.h"

namespace tandrel::sim {
namespace {

// The encoder and ReceiveDatagram are told of kDiscMaxPacket bytes only; disc_pkt_scramble is
// given the whole buffer, with the 4 bytes beyond.
constexpr size_t kBufferSize = kDiscMaxPacket + 4;
constexpr int kRingSlots = 8;
constexpr std::chrono::milliseconds kSendTimeout{1000};

// Maps the configured addresses to the interfaces that carry them. An interface with two matching
// addresses is listed twice, which the membership test in Loop() does not mind. An empty result
// makes Start() fail.
std::vector<unsigned> InterfacesOf(const std::vector<uint32_t>& addresses) {
    std::vector<LocalAddress> all;
    std::vector<unsigned> indexes;
    ReadLocalAddresses(&all);
    for (const LocalAddress& local : all) {
        if (std::find(addresses.begin(), addresses.end(), local.address) != addresses.end()) {
            indexes.push_back(local.ifindex);
        }
    }
    return indexes;
}

}  // namespace

// The config is fixed once the constructor is done, so it is read without the lock. The ring
// belongs to the Loop() thread alone, and the descriptors and interface indexes are set before
// that thread starts.
struct DiscoveryResponder::Impl {
    struct Unit {
        SimDiscoveryUnit config;
        bool answering = true;
        uint8_t sequence = 0;
        // Counted apart from `sequence`, so that replying to a request does not make the unit's
        // next announcement look changed.
        uint8_t replySequence = 0;
        bool haveCheck = false;
        uint8_t check = 0;  // kept across re-scrambles of one version: the unit looks unchanged
        // The datagram sent for the last search, kept for its repeats; empty means that the next
        // search must build one.
        std::vector<uint8_t> searchAnswer;
    };

    DiscoveryConfig config;
    std::vector<unsigned> ifindexes;
    int fd = -1;
    int wakeFd = -1;
    std::thread thread;
    mutable std::mutex mutex;  // units, requests, the search header
    std::condition_variable stopped;
    bool stopping = false;
    std::vector<Unit> units;
    std::vector<DiscoveredNas> requests;
    uint8_t lastSearch[kDiscHeaderLen] = {};
    uint8_t ring[kRingSlots][kDiscHeaderLen] = {};
    int ringNext = 0;

    // Call with the mutex held, and use the pointer only while it is held. With duplicate keys the
    // first unit wins.
    Unit* Find(const std::string& key) {
        for (Unit& u : units) {
            if (u.config.key == key) return &u;
        }
        return nullptr;
    }

    // Sends one copy from each configured address. Call it without the mutex: a send may take up
    // to kSendTimeout, and other callers would wait for it.
    void SendBytes(const uint8_t* data, size_t size) const {
        for (uint32_t local : config.addresses) {
            SendBroadcastFrom(local, data, size, config.port, kSendTimeout);
        }
    }

    // Encodes and scrambles one packet of a unit with the given sequence number.
    static std::vector<uint8_t> Build(const DiscoveredNas& record, uint8_t sequence) {
        uint8_t buffer[kBufferSize] = {};
        uint8_t* packet = buffer;
        const int total = disc_pkt_encode(&packet, kDiscMaxPacket, &record);
        if (total <= 0) return {};
        // The sequence number goes in after encoding, which would otherwise overwrite it, and
        // before the scramble. An empty vector tells the caller that encoding or scrambling
        // failed.
        buffer[kDiscOffSequence] = sequence;
        if (disc_pkt_scramble(buffer, sizeof buffer) < 0) return {};
        return std::vector<uint8_t>(buffer, buffer + total);
    }

    // A fresh scramble of the unit's announcement whose check byte equals the one sent before,
    // so the service sees a new datagram but an unchanged unit.
    std::vector<uint8_t> Announcement(Unit& unit) {
        const DiscoveredNas record = UnitRecord(unit.config, DISC_ANNOUNCE);
        std::vector<uint8_t> bytes;
        // Scrambles again until the check byte matches. If the 256 values come up evenly, a match
        // takes about 256 tries, so 4096 leaves ample room. If none matches, the last scramble is
        // used and its check byte becomes the one to keep.
        for (int attempt = 0; attempt < 4096; ++attempt) {
            bytes = Build(record, unit.sequence);
            if (bytes.empty()) return bytes;
            if (!unit.haveCheck || bytes[kDiscOffCheck] == unit.check) break;
        }
        unit.haveCheck = true;
        unit.check = bytes[kDiscOffCheck];
        return bytes;
    }

    std::vector<uint8_t> Reply(Unit& unit, uint32_t flags, int32_t result) {
        DiscoveredNas record = UnitRecord(unit.config, DISC_REPLY);
        record.requestFlags = flags;
        record.resultCode = result;
        // Only this kind of request carries askText back. The text is cut to leave a final zero
        // byte, which the memset has already put there.
        if (flags == 1) {
            std::memset(record.text7, 0, sizeof record.text7);
            std::memcpy(record.text7, unit.config.askText.data(),
                        std::min(unit.config.askText.size(), sizeof record.text7 - 1));
        }
        return Build(record, unit.replySequence++);
    }

    // Remembers the last 8 distinct request headers; the ninth overwrites the oldest. A repeat
    // found here does not renew its slot. Runs on the Loop() thread only, so it takes no lock.
    bool SeenRecently(const uint8_t* header) {
        for (const auto& slot : ring) {
            if (std::memcmp(slot, header, kDiscHeaderLen) == 0) return true;
        }
        std::memcpy(ring[ringNext], header, kDiscHeaderLen);
        ringNext = (ringNext + 1) % kRingSlots;
        return false;
    }

    // Waits out the gap and returns true, or returns false at once when Stop() has set `stopping`.
    // The wait releases the mutex, so other threads can use the units meanwhile.
    bool Pause(std::chrono::milliseconds gap) {
        std::unique_lock<std::mutex> lock(mutex);
        return !stopped.wait_for(lock, gap, [&] { return stopping; });
    }

    void OnSearch(const uint8_t* header) {
        std::vector<std::vector<uint8_t>> answers;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The repeats of one search get the very same datagrams; a new search a new scramble.
            const bool repeat = std::memcmp(lastSearch, header, kDiscHeaderLen) == 0;
            std::memcpy(lastSearch, header, kDiscHeaderLen);
            for (Unit& unit : units) {
                if (!unit.answering) continue;
                if (!repeat || unit.searchAnswer.empty()) unit.searchAnswer = Announcement(unit);
                answers.push_back(unit.searchAnswer);
            }
        }
        // Sent from copies, since the units may change once the lock is gone.
        for (const auto& a : answers)
            SendBytes(a.data(), a.size());
    }

    void OnRequest(const DiscoveredNas& request) {
        std::vector<std::vector<uint8_t>> replies;
        bool changed = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            Unit* unit = Find(request.nasKey);
            if (unit == nullptr || !unit->answering) return;
            // Recorded before the kind of request is looked at, so refused requests are listed
            // too. Those for unknown or silent units are not.
            requests.push_back(request);
            const uint32_t flags = request.requestFlags;
            // The first two kinds must match the flags exactly, while a task needs just its bit:
            // 0x2001 is a task, not an ask. Everything else counts as a change.
            if (flags == 1) {
                replies.push_back(Reply(*unit, flags, unit->config.askResult));
            } else if (flags == 0x8000) {
                replies.push_back(Reply(*unit, flags, unit->config.reachResult));
            } else if (flags & 0x2000) {
                // One reply per code. The default codes 5566, 5567 and 5570 with the default gap
                // of 50 ms put the last reply about 100 ms after the first. An empty list sends
                // nothing.
                for (int32_t code : unit->config.taskCodes) {
                    replies.push_back(Reply(*unit, flags, code));
                }
            } else if (unit->config.changeResult != 0) {
                replies.push_back(Reply(*unit, flags, unit->config.changeResult));
            } else {
                // An accepted change must be visible: a new sequence number, freedom to take a new
                // check byte, and no cached answer, so that even a repeat of the last search gets
                // a new datagram.
                ++unit->sequence;
                unit->haveCheck = false;
                unit->searchAnswer.clear();
                changed = true;
            }
        }
        for (size_t i = 0; i < replies.size(); ++i) {
            // The gap comes before every reply but the first. When the responder is stopping, the
            // remaining replies are dropped so that Stop() need not wait for them.
            if (i > 0 && !Pause(config.progressGap)) return;
            SendBytes(replies[i].data(), replies[i].size());
        }
        // Outside the block above because AnnounceKey() locks the same mutex, which is not
        // recursive. It gets false since the sequence number has already moved on; true would
        // advance it twice.
        if (changed) AnnounceKey(request.nasKey, false);
    }

    bool AnnounceKey(const std::string& key, bool changed) {
        std::vector<uint8_t> bytes;
        {
            std::lock_guard<std::mutex> lock(mutex);
            Unit* unit = Find(key);
            if (unit == nullptr) return false;
            if (changed) {
                ++unit->sequence;
                unit->haveCheck = false;
            }
            bytes = Announcement(*unit);
        }
        SendBytes(bytes.data(), bytes.size());
        return true;
    }

    void Loop() {
        uint8_t buffer[kBufferSize];
        for (;;) {
            // Waits without a timeout; the wake descriptor is what lets Stop() end the wait.
            pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            const int rc = poll(fds, 2, -1);
            if (rc < 0 && errno == EINTR) continue;
            if (rc < 0 || fds[1].revents != 0 || (fds[0].revents & POLLIN) == 0) return;
            unsigned ifindex = 0;
            const ssize_t n = ReceiveDatagram(fd, buffer, kDiscMaxPacket, &ifindex);
            if (n < 0) return;
            // The socket hears all interfaces, so datagrams that arrive on any other than the
            // configured ones are dropped here.
            if (std::find(ifindexes.begin(), ifindexes.end(), ifindex) == ifindexes.end()) continue;
            int total = 0;
            if (disc_pkt_check(buffer, static_cast<size_t>(n), &total) < 0) continue;
            const int command = buffer[kDiscOffCommand];
            uint8_t header[kDiscHeaderLen];
            // Copied before descrambling works on the buffer, so that repeats are compared by
            // their bytes as received.
            std::memcpy(header, buffer, kDiscHeaderLen);
            if (command == DISC_SEARCH) {
                OnSearch(header);
                continue;
            }
            // The order of the two tests matters: only requests may enter the ring. Repeated
            // searches are answered again by OnSearch(), repeated requests are not.
            if (command != DISC_REQUEST || SeenRecently(header)) continue;
            DiscoveredNas request;
            if (disc_pkt_descramble(buffer, static_cast<size_t>(total)) < 0 ||
                disc_pkt_decode(buffer, static_cast<size_t>(total), &request) < 0) {
                continue;
            }
            OnRequest(request);
        }
    }
};

DiscoveryResponder::DiscoveryResponder(DiscoveryConfig config) : impl_(std::make_unique<Impl>()) {
    // Must be filled in before the config is moved, as both InterfacesOf() and SendBytes() work
    // from this list.
    if (config.addresses.empty()) config.addresses.push_back(htonl(INADDR_LOOPBACK));
    impl_->config = std::move(config);
    for (const SimDiscoveryUnit& u : impl_->config.units) {
        Impl::Unit unit;
        unit.config = u;
        impl_->units.push_back(std::move(unit));
    }
}

DiscoveryResponder::~DiscoveryResponder() {
    Stop();
}

bool DiscoveryResponder::Start(std::string* error) {
    Impl& s = *impl_;
    // An open descriptor means running, so a second Start() succeeds without announcing again.
    if (s.fd >= 0) return true;
    s.ifindexes = InterfacesOf(s.config.addresses);
    if (s.ifindexes.empty()) {
        if (error) *error = "none of the discovery addresses is on this host";
        return false;
    }
    s.fd = OpenDiscoveryListener(s.config.port, error);
    if (s.fd < 0) return false;
    s.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.wakeFd < 0) {
        close(s.fd);
        // Reset so that a later Start() does not take the closed socket for a running responder.
        s.fd = -1;
        if (error) *error = "eventfd failed";
        return false;
    }
    // Started before the announcements, so that requests they provoke are already being read.
    s.thread = std::thread([&s] { s.Loop(); });
    if (s.config.announceAtStart) {
        for (const SimDiscoveryUnit& u : s.config.units)
            s.AnnounceKey(u.key, false);
    }
    return true;
}

void DiscoveryResponder::Stop() {
    Impl& s = *impl_;
    if (s.fd < 0) return;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Set under the mutex, so that Pause() cannot test it, miss the notification and then
        // sleep through the whole gap.
        s.stopping = true;
    }
    s.stopped.notify_all();
    const uint64_t one = 1;
    // Makes wakeFd readable, which ends the poll in Loop().
    ssize_t ignored = write(s.wakeFd, &one, sizeof one);
    (void)ignored;
    // The join comes before the leaves, so no search answer from the thread follows them, and
    // before the closes, because Loop() still uses both descriptors.
    s.thread.join();
    for (const SimDiscoveryUnit& u : s.config.units)
        Leave(u.key);
    close(s.fd);
    close(s.wakeFd);
    s.fd = s.wakeFd = -1;
}

bool DiscoveryResponder::SetAnswering(const std::string& key, bool answering) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl::Unit* unit = impl_->Find(key);
    if (unit == nullptr) return false;
    // Counts from the next search or request; replies that OnRequest() has already built still go
    // out.
    unit->answering = answering;
    return true;
}

bool DiscoveryResponder::Announce(const std::string& key, bool changed) {
    return impl_->AnnounceKey(key, changed);
}

bool DiscoveryResponder::Leave(const std::string& key) {
    std::vector<uint8_t> bytes;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        Impl::Unit* unit = impl_->Find(key);
        if (unit == nullptr) return false;
        // Does not look at `answering`, so a silenced unit also sends its leave when asked to or
        // at Stop().
        bytes = Impl::Build(UnitRecord(unit->config, DISC_LEAVE), ++unit->sequence);
    }
    impl_->SendBytes(bytes.data(), bytes.size());
    return true;
}

std::vector<DiscoveredNas> DiscoveryResponder::Requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Returns a copy, because Loop() may append as soon as the lock is released.
    return impl_->requests;
}

}  // namespace tandrel::sim
