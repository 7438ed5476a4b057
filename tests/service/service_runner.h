/*
 * Runs a HarborlinkService on its own thread, and lets a test wait for it to come up or end. Start
 * launches Run and polls for the read socket, WaitEnded polls the flag set when Run returns, and
 * Close asks for the end and joins. The two atomics carry the result from that thread to the test.
 */
#pragma once
// A harborlink service running in this test process, on its own runtime folder, registry and
// loopback port.

#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "discovery/pipe/pipe_names.h"
#include "service/harborlink_service.h"
#include "tests/harborlink_support/temp_dir.h"

namespace tandrel::service {

inline ServiceSettings TestServiceSettings(const hltest::TempDir& dir, uint16_t port) {
    ServiceSettings s;
    s.runtimeDir = dir.File("run");
    // The result is ignored, so settings can be built again for a folder that already exists.
    mkdir(s.runtimeDir.c_str(), 0700);
    s.registryPath = dir.File("registry.db");
    s.engine.port = port;
    s.engine.addresses = {htonl(INADDR_LOOPBACK)};  // loopback only
    s.engine.repeatGap = std::chrono::milliseconds(20);
    s.engine.agingWindow = std::chrono::milliseconds(200);
    s.engine.listedNoticeGap = std::chrono::milliseconds(1);
    s.housekeeping = std::chrono::milliseconds(5000);
    s.pairingTimeout = std::chrono::milliseconds(2000);
    return s;
}

class ServiceRunner {
  public:
    explicit ServiceRunner(ServiceSettings settings)
        : settings_(settings), service_(std::make_unique<HarborlinkService>(settings)) {}
    ~ServiceRunner() { Close(); }

    // Runs the service on a thread and waits until its sockets are there.
    bool Start() {
        thread_ = std::thread([this] {
            // outcome_ is stored before ended_, so whoever sees ended_ true reads the final
            // outcome.
            std::string error;
            outcome_ = service_->Run(&error);
            ended_ = true;
        });
        const std::string socket = settings_.runtimeDir + "/" + kServiceReadSocket;
        // 500 tries with 10 ms between them give the service about five seconds.
        for (int i = 0; i < 500; ++i) {
            if (access(socket.c_str(), F_OK) == 0) return true;
            if (ended_) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // True once Run has returned (by itself), within `timeout`.
    bool WaitEnded(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!ended_ && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Joins only once Run has returned; after a timeout the thread stays joinable for Close.
        if (ended_ && thread_.joinable()) thread_.join();
        return ended_;
    }
    // The thread works on members through this, so it must be joined before they are destroyed.
    // The joinable check allows a Close without Start, or a second one from the destructor.
    void Close() {
        service_->RequestClose();
        if (thread_.joinable()) thread_.join();
    }
    bool ended() const { return ended_; }
    ServiceOutcome outcome() const { return outcome_; }

  private:
    ServiceSettings settings_;
    std::unique_ptr<HarborlinkService> service_;
    std::thread thread_;
    std::atomic<bool> ended_{false};
    // Reads kFailed until Run has returned.
    std::atomic<ServiceOutcome> outcome_{ServiceOutcome::kFailed};
};

}  // namespace tandrel::service
