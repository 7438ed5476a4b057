/*
 * Gives each test a running simulated NAS and the means to look back at what reached it. SetUp
 * fills in the configuration, lets the derived fixture change it and only then starts the
 * simulator, so Connection() must come later: its ports are read from the simulator. Acts() and
 * Count() work from the simulator's request log, while the sink keeps its own list of messages
 * under a lock.
 */
#include "tests/api/sim_fixture.h"

#include "core/text/text_codec.h"

namespace tandrel::testing {

void RecordingSink::ShowMessage(const OutcomeMessage& message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
}

std::vector<OutcomeMessage> RecordingSink::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<int> RecordingSink::textIds() const {
    std::vector<int> ids;
    // messages() takes the lock and hands back a copy, so the loop runs over a snapshot. Holding
    // mutex_ here as well would lock it twice on one thread.
    for (const OutcomeMessage& m : messages())
        ids.push_back(m.textId);
    return ids;
}

void SimTest::SetUp() {
    sim::SimConfig config;
    config.accounts.push_back({kUser, kPassword, true, false});
    // After the account is in place, so that an override sees it, and before the simulator is
    // given the configuration.
    Configure(config);
    sim_ = std::make_unique<sim::NasSimulator>(config);
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
}

void SimTest::TearDown() {
    if (sim_) sim_->Stop();
}

NasConnection SimTest::Connection(bool https) const {
    NasConnection c;
    c.host = u"127.0.0.1";
    const int port = https ? sim_->httpsPort() : sim_->httpPort();
    c.port = FromUtf8(std::to_string(port));
    c.https = https;
    c.account = FromUtf8(kUser);
    c.password = FromUtf8(kPassword);
    return c;
}

SessionSettings SimTest::QuickSettings() const {
    SessionSettings settings;
    settings.stallSeconds = 1;
    return settings;
}

std::vector<std::string> SimTest::Acts() const {
    std::vector<std::string> acts;
    for (const sim::LoggedRequest& r : sim_->Requests())
        acts.push_back(r.act);
    return acts;
}

int SimTest::Count(const std::string& act) const {
    int n = 0;
    for (const std::string& a : Acts())
        n += a == act ? 1 : 0;
    return n;
}

}  // namespace tandrel::testing
