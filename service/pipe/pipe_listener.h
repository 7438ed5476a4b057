#pragma once
// The service's two local sockets: clients connect the notice socket (HarborlinkWrite) first,
// then the read socket (HarborlinkRead). Only processes of this user are accepted; each notice
// connection gets a thread that pairs it with the read connection of the same process and then
// reads that client's messages.

#include <chrono>
#include <string>
#include <thread>

#include "service/engine/engine_settings.h"
#include "service/pipe/active_sockets.h"
#include "service/pipe/client_map.h"
#include "service/pipe/read_pairing.h"
#include "service/pipe/work_queue.h"
#include "service/support/thread_group.h"

namespace tandrel::service {

struct ListenerSettings {
    std::string runtimeDir;
    std::chrono::milliseconds pairingTimeout{10000};  // for the read connection to follow
    std::chrono::milliseconds sendTimeout{2000};      // every write to a client
    size_t maxClients = 20;                           // connections beyond are closed at once
    TraceFn trace;
};

class PipeListener {
  public:
    PipeListener(ListenerSettings settings, ClientMap& map, WorkQueue& queue);
    ~PipeListener();  // Stop
    PipeListener(const PipeListener&) = delete;
    PipeListener& operator=(const PipeListener&) = delete;

    // Creates both sockets and starts listening. False with `error` when they cannot be made:
    // no client can connect then.
    bool Start(std::string* error);
    // Removes the sockets: no further client can connect. Clients already there are served on.
    void StopAccepting();
    // StopAccepting, then ends every client thread.
    void Stop();

  private:
    void Loop();
    void AcceptNoticeConnection();
    void AcceptReadConnection();
    void Session(const std::shared_ptr<ClientChannel>& channel);
    void HandleMessages(int readFd, const std::shared_ptr<ClientChannel>& channel);
    void Trace(const std::string& text) const;

    ListenerSettings settings_;
    ClientMap& map_;
    WorkQueue& queue_;
    int writeListen_ = -1;
    int readListen_ = -1;
    int wakeFd_ = -1;
    std::thread thread_;
    ReadPairing pairing_;
    ActiveSockets active_;
    ThreadGroup sessions_;
};

}  // namespace tandrel::service
