#pragma once
// The client's link to the discovery service: starts the service, connects its two sockets,
// registers, then a reader thread queues notices and a dispatcher thread hands them to the
// events one by one. Connecting runs on a thread of its own, so a missing service never holds
// up the caller.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "discovery/discovered_nas.h"
#include "discovery/link/link_events.h"
#include "discovery/link/link_settings.h"
#include "discovery/pipe/pipe_messages.h"

namespace tandrel {

enum class LinkState {
    kIdle,        // Connect not called yet
    kConnecting,  // starting the service, connecting, registering
    kRunning,     // notices flow
    kFailed,      // no service could be reached: discovery is unavailable for this run
    kEnded,       // the service went away; no reconnection
    kStopped,     // Disconnect
};

class PipeClient {
  public:
    PipeClient(LinkEvents& events, LinkSettings settings);
    ~PipeClient();  // Disconnect
    PipeClient(const PipeClient&) = delete;
    PipeClient& operator=(const PipeClient&) = delete;

    // Starts connecting in the background; false when Connect was called before.
    bool Connect();
    // Waits until the link runs (true) or has failed, ended or stopped, or `timeout` passed.
    bool WaitUntilRunning(std::chrono::milliseconds timeout);
    LinkState state() const;

    // One client message: type 0 carries the display name; a record is encoded into the packet
    // field and gives the key; otherwise `key` (at most 20 characters) fills the key field. True
    // when the whole message was written.
    bool Send(int32_t type, const DiscoveredNas* nas, std::string_view key);
    // Tells the events a search starts (the kernel empties its list), then sends REQ_SEARCH.
    // While the link is still connecting the search is kept and sent once the link runs (true);
    // false when the message could not be written (no link, or it ended).
    bool Search();

    // Unregisters, stops both threads and closes the sockets. Must not be called from an event
    // (it waits for the dispatcher).
    void Disconnect();

  private:
    void LinkThread();
    bool Establish();
    enum class Attempt { kConnected, kRetry, kGiveUp };
    Attempt TryWriteSocket();
    bool ReadNotice(Notice* notice);
    void ReaderLoop();
    // False when the queue has no room for this notice.
    bool QueueNotice(const uint8_t* bytes);
    void DispatcherLoop();
    void Dispatch(const Notice& notice);
    void SetState(LinkState state);
    bool PauseUnlessStopped(std::chrono::milliseconds pause);
    // Keeps a descriptor the link thread made, unless a stop came first (then it is closed).
    bool Adopt(int* slot, int fd);
    void Trace(const char* text) const;

    LinkEvents& events_;
    LinkSettings settings_;
    std::string socketDir_;

    mutable std::mutex mutex_;  // state, stop flag, descriptors
    std::condition_variable changed_;
    LinkState state_ = LinkState::kIdle;
    bool stop_ = false;
    int noticeFd_ = -1;   // the service's write socket: notices come in here
    int requestFd_ = -1;  // the service's read socket: client messages go out here
    bool readerEnded_ = false;
    bool searchPending_ = false;  // asked while connecting

    std::mutex sendMutex_;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<std::vector<uint8_t>> queue_;
    bool dispatcherStop_ = false;
    bool dropping_ = false;  // reader thread only

    std::thread linkThread_;
    std::thread dispatcherThread_;
};

}  // namespace tandrel
