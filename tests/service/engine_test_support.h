/*
 * Runs a real DiscoveryEngine against a simulated responder over loopback UDP, with notices
 * collected in a sink and reachability probes answered from memory. SetUp picks a free port that
 * both Settings and StartUnits use, which is how engine and units find each other. A test starts
 * the engine and the units, runs Search, and reads the outcome from the sink, the known keys or
 * the probe log. Unit and RequestMessage build the inputs for these steps.
 */
#pragma once
// The engine on loopback with simulated units on a port of the test's own.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "discovery/codec/disc_packet.h"
#include "service/engine/discovery_engine.h"
#include "sim/discovery/discovery_responder.h"
#include "tests/harborlink_support/confined_env.h"
#include "tests/service/recording_sink.h"

namespace tandrel::service {

using namespace std::chrono_literals;

inline uint32_t Ip(const char* dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

// Cuts the text to N - 1 bytes so that a terminating zero remains: with N = 4, "abcdef" is stored
// as "abc".
template <size_t N>
void SetField(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Each unit gets the same hardware address, so tests must tell units apart by key.
inline sim::SimDiscoveryUnit Unit(const std::string& name, const std::string& key,
                                  const char* address = "127.0.0.1", bool linked = true) {
    sim::SimDiscoveryUnit u;
    u.name = name;
    u.key = key;
    u.model = "VN-4200";
    u.interfaces.push_back({"lan1", Ip(address), "00:11:32:00:00:01", linked});
    return u;
}

// A client's request message carrying a DISC_REQUEST packet for `key`.
inline ClientMessage RequestMessage(int32_t type, int32_t clientId, const std::string& key,
                                    uint32_t flags, const std::string& param9 = "",
                                    const std::string& param10 = "") {
    DiscoveredNas n{};
    n.command = DISC_REQUEST;
    n.requestFlags = flags;
    n.value9 = n.value12 = n.value23 = -1;
    SetField(n.nasKey, key);
    SetField(n.param9, param9);
    SetField(n.param10, param10);
    ClientMessage m{};
    m.type = type;
    m.clientId = clientId;
    SetKeyText(m.nasKey, key);
    uint8_t* packet = m.packet;
    disc_pkt_encode(&packet, kDiscMaxPacket, &n);
    return m;
}

// Records the URLs probed and answers as told.
class ProbeLog {
  public:
    // The callable holds a pointer to this log, so the log must outlive the engine. The answer is
    // read on each call, so Answer also affects an engine already started.
    ReachProbe Probe() {
        return [this](const std::string& url) {
            std::lock_guard<std::mutex> lock(mutex_);
            urls_.push_back(url);
            return answer_.load();
        };
    }
    void Answer(bool reachable) { answer_ = reachable; }
    std::vector<std::string> Urls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return urls_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> urls_;
    std::atomic<bool> answer_{true};
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        port_ = hltest::FreeUdpPort();
        ASSERT_NE(port_, 0);
    }

    EngineSettings Settings() const {
        EngineSettings s;
        s.port = port_;
        s.addresses = {Ip("127.0.0.1")};  // loopback only: nothing leaves this machine
        // Short times keep a search brief. A test that needs more room changes its copy before
        // StartEngine.
        s.repeatGap = 20ms;
        s.agingWindow = 300ms;
        s.listedNoticeGap = 1ms;
        return s;
    }

    void StartEngine(EngineSettings settings, AddressSource addresses = {}) {
        engine_ = std::make_unique<DiscoveryEngine>(std::move(settings), sink_,
                                                    std::move(addresses), probes_.Probe());
        std::string error;
        ASSERT_TRUE(engine_->Start(&error)) << error;
    }
    void StartEngine() { StartEngine(Settings()); }

    void StartUnits(std::vector<sim::SimDiscoveryUnit> units) {
        sim::DiscoveryConfig config;
        config.port = port_;
        config.units = std::move(units);
        // Units stay silent until asked, so notices follow from the test's own steps.
        config.announceAtStart = false;
        config.progressGap = 5ms;
        responder_ = std::make_unique<sim::DiscoveryResponder>(config);
        std::string error;
        ASSERT_TRUE(responder_->Start(&error)) << error;
    }

    // One search for `clientId`, until its NOTICE_SEARCH_DONE and the probes it caused.
    void Search(int32_t clientId) {
        // Counted before the start, so that an earlier search's end cannot satisfy the wait: after
        // two ends it waits for the third.
        const size_t done = sink_.Count(NOTICE_SEARCH_DONE, 0);
        engine_->StartSearch(clientId);
        ASSERT_TRUE(sink_.WaitFor(NOTICE_SEARCH_DONE, 0, done + 1));
        engine_->JoinProbes();
    }

    std::vector<std::string> SortedKnown() const {
        std::vector<std::string> keys = engine_->KnownKeys();
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    uint16_t port_ = 0;
    // Members are destroyed in reverse order, so the engine goes before the sink and the probe log
    // it uses.
    RecordingSink sink_;
    ProbeLog probes_;
    std::unique_ptr<DiscoveryEngine> engine_;
    std::unique_ptr<sim::DiscoveryResponder> responder_;  // stops (and leaves) first
};

}  // namespace tandrel::service
