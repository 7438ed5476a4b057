#pragma once
// The discovery engine: broadcasts searches and requests from the local addresses, listens for
// NAS packets, keeps the list of known NAS units, probes their web services, ends searches after
// an ageing window, matches replies to pending requests and tells the clients of every change.
//
// Locks, always taken in this order: known list, then pending list or seen list, then (inside
// the notice sink) the client map. The sender's own lock is taken last of all. The repeater's
// lock and the probe-count lock are taken alone. No broadcast goes out while a list lock is held.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "discovery/pipe/pipe_messages.h"
#include "service/engine/engine_settings.h"
#include "service/engine/header_ring.h"
#include "service/engine/local_addresses.h"
#include "service/engine/notice_sink.h"
#include "service/engine/packet_sender.h"
#include "service/support/stop_signal.h"
#include "service/support/thread_group.h"

namespace tandrel::service {

// Decides whether a URL's web service answers (the default probes it with libcurl).
using ReachProbe = std::function<bool(const std::string& url)>;

class DiscoveryEngine {
  public:
    // Request kinds the engine tracks, and the request flags of their replies.
    static constexpr uint32_t kAskFlags = 1;
    static constexpr uint32_t kTaskFlagBit = 0x2000;
    static constexpr uint32_t kReachFlags = 0x8000;

    // `addresses` and `probe` default to the system's (confined by `settings`).
    DiscoveryEngine(EngineSettings settings, NoticeSink& sink, AddressSource addresses = {},
                    ReachProbe probe = {});
    ~DiscoveryEngine();  // Stop
    DiscoveryEngine(const DiscoveryEngine&) = delete;
    DiscoveryEngine& operator=(const DiscoveryEngine&) = delete;

    // Opens the listening socket and starts the receiver. False with `error` when the port
    // cannot be had: the engine then hears nothing but still answers clients.
    bool Start(std::string* error);
    // Sleeps, repeats and probes give up at once; nothing new starts.
    void BeginStop();
    // BeginStop, one DISC_STOP broadcast, then every thread is joined.
    void Stop();

    // Work-queue operations (one thread).
    void StartSearch(int32_t clientId);
    // REQ_ASK, REQ_CHANGE, REQ_TASK (tracked until answered), REQ_SEND, REQ_SEND5.
    void Forward(const ClientMessage& message);
    // 0, or -1 when no round of magic packets went out.
    int WakeOnLan(std::string_view mac);

    // Intake of one received datagram (`buffer` holds at least 2050 bytes so the spare-capacity
    // marker fits behind a full packet) from the IPv4 address `source` (s_addr, 0: unknown);
    // the receiver's, and the tests'.
    void AcceptDatagram(uint8_t* buffer, size_t received, unsigned ifindex, uint32_t source = 0);

    // For tests and diagnostics.
    std::vector<std::string> KnownKeys() const;
    size_t PendingCount() const;
    void JoinProbes() { probes_.JoinAll(); }

  private:
    struct ProcessingBlock {
        KnownNasRecord record;
        DiscoveredNas nas;
        uint32_t source = 0;                // the sender's address
        std::vector<uint8_t> reachRequest;  // to go out once the list locks are released
    };
    struct PendingRequest {
        int32_t type;
        int32_t clientId;
        std::string key;
        DiscoveredNas decoded;
    };
    struct QueuedSend {
        std::vector<uint8_t> packet;
        int left = 0;
        std::chrono::steady_clock::time_point due;
    };

    void ReceiverLoop();
    // Takes the packet into the known list at once (receiver thread, so in arrival order) and
    // starts its probe when one is due and a thread may be had.
    void DispatchPacket(const DiscoveredNas& nas, const uint8_t* packet, size_t received,
                        uint32_t source);
    // False (nothing started) when every probe thread, or every one its source may use, is busy.
    bool StartProbe(const std::shared_ptr<ProcessingBlock>& block);
    void ProbeThread(const std::shared_ptr<ProcessingBlock>& block);
    bool OnNasEvent(int event, ProcessingBlock& block);
    // Whether a probe of the stored unit is still owed: a slot never probed and none running.
    bool ProbeOwedLocked(const KnownNasRecord& stored) const;
    bool OnAnnounce(ProcessingBlock& block, int index);
    void OnReply(ProcessingBlock& block, int index);
    void OnUnreachable(ProcessingBlock& block, int index);
    // The known units to the client that asked for a search, paced within the listing budget.
    void ListKnown(int32_t clientId);
    void AgingThread();
    void SendSearch();
    void SendStop();
    // Sends up to `times` times, `repeatGap` apart; stops early when the addresses cannot be
    // read or the engine stops.
    void SendRepeated(uint8_t* buffer, size_t size, int times);
    // Like SendRepeated, but on the repeater thread: the caller does not wait for the repeats.
    // When `maxPending` sends wait already, the oldest gives way.
    void QueueRepeated(std::vector<uint8_t> packet, int times);
    void RepeaterLoop();
    // Room in the known list for one more unit (known lock held): the oldest unit none of whose
    // interfaces could be reached gives way, one whose probes are over first. False when every
    // unit is reachable.
    bool MakeRoomLocked();
    // Adds a pending request (pending lock held); when full, the oldest reachability request
    // gives way, else the oldest request.
    void AddPendingLocked(PendingRequest request);
    bool UsedAddresses(std::vector<LocalAddress>* out) const;
    int FindKnownLocked(std::string_view key) const;
    // The first pending request of `type` for `key` (pending lock held), or pending_.end().
    std::vector<PendingRequest>::iterator FindPendingLocked(int32_t type, std::string_view key);
    void NoteSeenLocked(std::string_view key);
    void Trace(const std::string& text) const;

    const EngineSettings settings_;
    NoticeSink& sink_;
    AddressSource addresses_;
    ReachProbe probe_;
    PacketSender sender_;

    mutable std::mutex knownMutex_;
    std::vector<KnownNasRecord> known_;
    std::map<std::string, int> probing_;  // keys with probes running (known lock)
    mutable std::mutex pendingMutex_;
    std::vector<PendingRequest> pending_;
    std::mutex seenMutex_;
    std::vector<std::string> seen_;
    std::atomic<bool> searching_{false};

    std::mutex agingMutex_;
    std::condition_variable agingChanged_;
    bool agingEvent_ = false;
    std::atomic<bool> agingRunning_{false};
    std::thread agingThread_;

    StopSignal stop_;
    std::atomic<bool> probeAbort_{false};
    bool stopped_ = false;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    std::thread receiverThread_;
    HeaderRing ring_;  // receiver thread only
    std::mutex probeCountMutex_;
    std::map<uint32_t, size_t> probesBySource_;  // running probes per sending address
    ThreadGroup probes_;

    std::mutex repeatMutex_;
    std::condition_variable repeatChanged_;
    std::deque<QueuedSend> repeats_;
    std::thread repeaterThread_;  // started by the first queued send
};

}  // namespace tandrel::service
