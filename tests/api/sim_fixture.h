#pragma once
// A simulated NAS on loopback for tests of the request machinery, with recording sinks.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "api/session/nas_session.h"
#include "sim/nas_simulator.h"

namespace tandrel::testing {

class RecordingSink : public MessageSink {
  public:
    void ShowMessage(const OutcomeMessage& message) override;
    std::vector<OutcomeMessage> messages() const;
    std::vector<int> textIds() const;

  private:
    mutable std::mutex mutex_;
    std::vector<OutcomeMessage> messages_;
};

class RecordingObserver : public ConnectionObserver {
  public:
    void OnNasOffline() override { ++offline; }
    void OnNasOnline() override { ++online; }
    std::atomic<int> offline{0};
    std::atomic<int> online{0};
};

inline constexpr const char* kUser = "alice";
inline constexpr const char* kPassword = "s3cret pass&word";

class SimTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Options for the simulator before SetUp starts it.
    virtual void Configure(sim::SimConfig&) {}

    NasConnection Connection(bool https = false) const;
    SessionSettings QuickSettings() const;  // a short stall time-out for hung-NAS tests
    // The acts that reached the NAS, in order.
    std::vector<std::string> Acts() const;
    // How many times `act` reached the NAS.
    int Count(const std::string& act) const;
    std::vector<sim::LoggedRequest> Requests() const { return sim_->Requests(); }

    std::unique_ptr<sim::NasSimulator> sim_;
};

}  // namespace tandrel::testing
