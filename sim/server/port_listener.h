#pragma once
// One listening port, HTTP or HTTPS, served on threads of its own. Closing it refuses new
// connections at once (requests already accepted still get their reply); opening it again takes
// the same port.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/nas_simulator.h"
#include "sim/router/sim_reply.h"

namespace tandrel::sim {

class TlsIdentity;

class PortListener {
  public:
    // Gets each request with everything but its act filled in; runs on a serving thread.
    using Handler = std::function<SimReply(LoggedRequest request)>;

    // `tls` null: plain HTTP. `tls` must outlive the listener.
    PortListener(const TlsIdentity* tls, Handler handler);
    ~PortListener();
    PortListener(const PortListener&) = delete;
    PortListener& operator=(const PortListener&) = delete;

    // Port 0 picks a free port. Returns once connections are accepted.
    bool Open(const std::string& address, int port, std::string* error);
    // Listens again on the address and port of the last Open.
    bool Reopen(std::string* error);
    void Close();
    // Closes and waits for every serving thread, also those of earlier openings.
    void Shutdown();

    int port() const { return port_; }
    bool isOpen() const { return current_ != nullptr; }

  private:
    struct Running;

    std::unique_ptr<Running> Launch(int port, std::string* error);
    std::unique_ptr<Running> LaunchOrThrow(int port, std::string* error);

    const TlsIdentity* tls_;
    Handler handler_;
    std::string address_;
    int port_ = -1;
    std::unique_ptr<Running> current_;
    std::vector<std::unique_ptr<Running>> closed_;
};

}  // namespace tandrel::sim
