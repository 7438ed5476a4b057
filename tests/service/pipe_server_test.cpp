// The service's sockets, client registry and process life, with clients speaking by hand.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <thread>

#include "service/pipe/registry_mirror.h"
#include "tests/harborlink_support/child_process.h"
#include "tests/harborlink_support/confined_env.h"
#include "tests/service/raw_client.h"
#include "tests/service/service_runner.h"

namespace tandrel::service {
namespace {

using namespace std::chrono_literals;
using platform::RegistryStore;

// Runs the service on sockets and a registry of the test's own, and judges it from outside: by the
// registry, by what a client's connections receive, and by whether the runner ends. Changes to
// settings_ belong before Start, which builds the runner from them.
class PipeServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings_ = TestServiceSettings(dir_, hltest::FreeUdpPort());
        settings_.engine.enabled = false;  // these tests need no discovery
    }
    void Start() {
        runner_ = std::make_unique<ServiceRunner>(settings_);
        ASSERT_TRUE(runner_->Start());
    }
    // The registered display name of `clientId`; nothing when its key is missing.
    std::optional<std::u16string> Registered(int32_t clientId) const {
        auto store = RegistryStore::Open(settings_.registryPath).store;
        std::u16string name;
        // A store that cannot be opened counts as not registered, so callers that poll simply try
        // again.
        if (!store || store->GetString(RegistryMirror::ClientKey(clientId), u"DisplayName", name) !=
                          platform::RegStatus::kOk) {
            return std::nullopt;
        }
        return name;
    }
    // Polls because Send returns before the service has acted on the message. The deadline is
    // checked after a mismatch, so the registry is read at least once even with a zero timeout.
    bool WaitRegistered(int32_t clientId, bool present, std::chrono::milliseconds timeout = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (Registered(clientId).has_value() != present) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    // The default id is this process's own; the service drops a registration under another id.
    static ClientMessage Register(std::u16string_view name, int32_t id = getpid()) {
        ClientMessage m = RawClient::Message(REQ_REGISTER, id);
        SetDisplayName(&m, name);
        return m;
    }

    // Declared first and so destroyed last, after the runner that works inside it.
    hltest::TempDir dir_;
    ServiceSettings settings_;
    std::unique_ptr<ServiceRunner> runner_;
};

TEST_F(PipeServerTest, ARegisteredClientIsMirroredWithItsDisplayName) {
    Start();
    RawClient client(settings_.runtimeDir);
    ASSERT_TRUE(client.Handshake());
    // The 100-character name is kept as 63 characters, and a name with a zero inside ends there,
    // so "ab\0cd" is kept as "ab".
    struct Case {
        std::u16string sent;
        std::u16string kept;
    } cases[] = {
        {u"VELMORA Tandrel", u"VELMORA Tandrel"},
        {std::u16string(100, u'x'), std::u16string(63, u'x')},
        {std::u16string(u"ab\0cd", 5), u"ab"},
        {u"Überall", u"Überall"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(client.Send(Register(c.sent)));
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        // Waits for the name itself, not just for the key: from the second case on, the key is
        // already there from the case before.
        while (Registered(getpid()) != c.kept && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(Registered(getpid()), c.kept);
    }
}

TEST_F(PipeServerTest, StaleClientsOfAnEarlierRunAreRemovedAtStart) {
    {
        // Plants keys as an earlier run would leave them, in a scope that lets go of the store
        // before the service starts.
        auto store = RegistryStore::Open(settings_.registryPath).store;
        ASSERT_TRUE(store);
        store->CreateKey(RegistryMirror::ClientKey(1));
        store->CreateKey(RegistryMirror::ClientKey(2));
    }
    Start();
    auto store = RegistryStore::Open(settings_.registryPath).store;
    std::vector<std::u16string> names;
    // Read without polling, so the test also expects the removal to be done when Start returns.
    EXPECT_EQ(store->SubKeys(kRuntimeEnvironmentKey, names), platform::RegStatus::kOk);
    EXPECT_TRUE(names.empty());
}

TEST_F(PipeServerTest, UnregisteringClosesTheClientAndTheLastOneEndsTheService) {
    // Housekeeping is what ends a service without clients, so a short interval lets that happen
    // well within the 5 s wait below.
    settings_.housekeeping = 300ms;
    Start();
    RawClient client(settings_.runtimeDir);
    ASSERT_TRUE(client.Handshake());
    ASSERT_TRUE(client.Send(Register(u"VELMORA Tandrel")));
    // Without this wait, the later check for absence could pass before the registration had been
    // written at all.
    ASSERT_TRUE(WaitRegistered(getpid(), true));
    ASSERT_TRUE(client.Send(RawClient::Message(REQ_UNREGISTER)));
    EXPECT_TRUE(client.WaitClosed()) << "the notice socket is closed";
    EXPECT_TRUE(WaitRegistered(getpid(), false));
    EXPECT_TRUE(runner_->WaitEnded(5s));
    EXPECT_EQ(runner_->outcome(), ServiceOutcome::kServed);
}

TEST_F(PipeServerTest, UnregisteringWithoutRegisteringStillEndsThatClient) {
    settings_.housekeeping = 300ms;
    Start();
    RawClient client(settings_.runtimeDir);
    ASSERT_TRUE(client.Handshake());
    // The client object keeps both sockets open until the test ends, so it is this request, not a
    // lost connection, that must bring the count down.
    ASSERT_TRUE(client.Send(RawClient::Message(REQ_UNREGISTER)));
    EXPECT_TRUE(runner_->WaitEnded(5s)) << "the only client was counted down";
}

TEST_F(PipeServerTest, MalformedMessagesAreDroppedAndTheClientIsStillServed) {
    Start();
    RawClient client(settings_.runtimeDir);
    ASSERT_TRUE(client.Handshake());
    const std::string small(100, 'x');
    // One byte below and one above the exact message size, to catch a length check that is off by
    // one on either side.
    const std::string oneShort(kClientMessageSize - 1, '\0');
    const std::string oneLong(kClientMessageSize + 1, '\0');
    const std::string huge(6000, '\1');
    for (const std::string* bytes : {&small, &oneShort, &oneLong, &huge}) {
        ASSERT_TRUE(client.SendBytes(bytes->data(), bytes->size()));
    }
    const int32_t other = getpid() + 1;
    ASSERT_TRUE(client.Send(Register(u"impostor", other)));  // not its own id
    ASSERT_TRUE(client.Send(RawClient::Message(REQ_UNREGISTER, other)));
    ASSERT_TRUE(client.Send(RawClient::Message(42)));
    ASSERT_TRUE(client.Send(RawClient::Message(-7)));
    // The type is a known one here and the size is right, so this message gets past those checks
    // and the fault lies in the packet alone.
    ClientMessage garbagePacket = RawClient::Message(REQ_ASK);
    std::memset(garbagePacket.packet, 0xEE, sizeof garbagePacket.packet);
    ASSERT_TRUE(client.Send(garbagePacket));

    ASSERT_TRUE(client.Send(Register(u"VELMORA Tandrel")));
    // The requests share one connection, and the test takes the end of this last one as the sign
    // that those before it were handled. That is why the registry is read below without polling.
    ASSERT_TRUE(client.Send(RawClient::Message(REQ_SEARCH)));
    EXPECT_TRUE(client.ReadUntil(NOTICE_SEARCH_DONE, 0)) << "still served";
    EXPECT_TRUE(Registered(getpid()).has_value());
    EXPECT_FALSE(Registered(other).has_value());
}

TEST_F(PipeServerTest, AReadConnectionWithoutANoticeConnectionIsClosed) {
    Start();
    RawClient client(settings_.runtimeDir);
    // Connects in the reverse of Handshake's order, where the notice connection comes first and
    // the read connection joins it.
    ASSERT_TRUE(client.ConnectRead());
    EXPECT_TRUE(client.ReadConnectionClosed());
    ASSERT_TRUE(client.ConnectNotice());  // after the fact: a new client, still waiting
    auto first = client.Read();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, LINK_WRITE_READY);
    // Had the service kept the early read connection for pairing, LINK_READ_READY would follow
    // here, as it does in Handshake.
    EXPECT_FALSE(client.Read(300ms)) << "the closed read connection was not paired";
}

TEST_F(PipeServerTest, AClientThatNeverConnectsItsReadSocketIsGivenUp) {
    // The client is to be given up before housekeeping next finds the service without clients;
    // both times fit easily into the 5 s waits.
    settings_.pairingTimeout = 200ms;
    settings_.housekeeping = 500ms;
    Start();
    RawClient client(settings_.runtimeDir);
    ASSERT_TRUE(client.ConnectNotice());
    auto first = client.Read();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, LINK_WRITE_READY);
    // The client keeps its end open, so the close can only come from the service.
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_TRUE(runner_->WaitEnded(5s)) << "it no longer counts as a client";
}

TEST_F(PipeServerTest, TheLaterOfTwoRegistrationsWithOneIdGetsTheNotices) {
    Start();
    RawClient first(settings_.runtimeDir);
    RawClient second(settings_.runtimeDir);
    ASSERT_TRUE(first.Handshake());
    ASSERT_TRUE(second.Handshake());
    ASSERT_TRUE(first.Send(Register(u"first")));
    ASSERT_TRUE(WaitRegistered(getpid(), true));
    ASSERT_TRUE(second.Send(Register(u"second")));
    ASSERT_TRUE(WaitRegistered(getpid(), true));
    // The wait above returns at once, because the first registration already made the key. Only
    // the changed name shows that the second one was handled; 500 rounds of 10 ms allow it about 5
    // s.
    for (int i = 0; i < 500 && Registered(getpid()) != u"second"; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    // Asked on the first connection but answered on the second: notices follow the id to the
    // connection that registered it last.
    ASSERT_TRUE(first.Send(RawClient::Message(REQ_SEARCH)));
    EXPECT_TRUE(second.ReadUntil(NOTICE_SEARCH_DONE, 0));
    EXPECT_FALSE(first.Read(300ms)) << "the replaced connection hears nothing";
}

TEST_F(PipeServerTest, AClientThatRegistersAgainOnANewConnectionStillLetsTheServiceEnd) {
    settings_.housekeeping = 300ms;
    Start();
    auto first = std::make_unique<RawClient>(settings_.runtimeDir);
    ASSERT_TRUE(first->Handshake());
    ASSERT_TRUE(first->Send(Register(u"first")));
    ASSERT_TRUE(WaitRegistered(getpid(), true));
    // Shuts down just the sending half, so the client can still see the service close its end, and
    // its notice connection stays open.
    first->EndRequests();
    // The service closed its end: that connection's thread is over while it is still mapped.
    ASSERT_TRUE(first->ReadConnectionClosed());

    auto second = std::make_unique<RawClient>(settings_.runtimeDir);
    ASSERT_TRUE(second->Handshake());
    ASSERT_TRUE(second->Send(Register(u"second")));
    EXPECT_TRUE(first->WaitClosed()) << "the replaced connection is closed";
    ASSERT_TRUE(second->Send(RawClient::Message(REQ_SEARCH)));
    ASSERT_TRUE(second->ReadUntil(NOTICE_SEARCH_DONE, 0)) << "the new connection is served";
    // Dropping both clients closes their sockets. If the replaced connection were still counted,
    // the service would not end.
    first.reset();
    second.reset();
    EXPECT_TRUE(runner_->WaitEnded(10s)) << "no client is left";
}

TEST_F(PipeServerTest, ASecondServiceEndsAtOnceWithoutTouchingTheRegistry) {
    Start();
    {
        auto store = RegistryStore::Open(settings_.registryPath).store;
        // Planted after the start, since a starting service removes such keys. If the second
        // service got as far as that clean-up, key 4242 would be gone.
        store->CreateKey(RegistryMirror::ClientKey(4242));
    }
    // Runs on the test's own thread with the same settings, so Run must return by itself for the
    // test to go on.
    HarborlinkService second(settings_);
    std::string error;
    EXPECT_EQ(second.Run(&error), ServiceOutcome::kAnotherRuns);
    auto store = RegistryStore::Open(settings_.registryPath).store;
    EXPECT_EQ(store->OpenKey(RegistryMirror::ClientKey(4242)), platform::RegStatus::kOk);
}

TEST_F(PipeServerTest, WithoutAnyClientTheServiceEndsAfterOneHousekeepingInterval) {
    settings_.housekeeping = 200ms;
    Start();
    EXPECT_TRUE(runner_->WaitEnded(5s));
    const std::string socket = settings_.runtimeDir + "/" + kServiceWriteSocket;
    EXPECT_NE(access(socket.c_str(), F_OK), 0) << "its sockets are gone";
}

TEST_F(PipeServerTest, WhileTheServiceEndsNoNewClientCanConnect) {
    settings_.housekeeping = 200ms;
    // The fixture turns the engine off, but this test hooks into the engine's stop and needs its
    // receiver to run.
    settings_.engine.enabled = true;
    // Stays -1 if the trace line never comes, so the final check for 0 fails then too, as it does
    // for 1, a client that got through. Atomic because the trace may be called from another
    // thread.
    std::atomic<int> connectedWhileEnding{-1};
    // The engine's receiver ends inside the engine's stop: a client that comes now must find
    // no service, so that it starts a new one.
    settings_.engine.trace = [&](const std::string& text) {
        if (text.find("receiver ended") == std::string::npos) return;
        RawClient late(settings_.runtimeDir);
        connectedWhileEnding = late.ConnectNotice() ? 1 : 0;
    };
    Start();
    ASSERT_TRUE(runner_->WaitEnded(10s));
    EXPECT_EQ(connectedWhileEnding, 0);
}

TEST_F(PipeServerTest, AKilledClientIsDroppedAtTheNextPing) {
    settings_.housekeeping = 1s;  // slow sanitizer builds under load still answer every ping
    Start();
    // A process of its own, since the client is to be killed and must register under a pid other
    // than the test's.
    hltest::ChildProcess client(HL_LINK_CLIENT, {"--no-launch", "--attempt-ms", "100"},
                                {"VELMORA_RUNTIME_DIR=" + settings_.runtimeDir});
    ASSERT_TRUE(client.WaitForLine("state running", 10s));
    ASSERT_TRUE(WaitRegistered(client.pid(), true));
    // Kept for the registry lookup made once the process is gone.
    const pid_t pid = client.pid();
    // SIGKILL cannot be caught, so the client has no chance to unregister and the service must
    // find out by itself.
    client.Signal(SIGKILL);
    client.Wait(5s);
    EXPECT_TRUE(WaitRegistered(pid, false));
    EXPECT_TRUE(runner_->WaitEnded(5s));
}

TEST_F(PipeServerTest, ProcessesOfAnotherUserAreNotServed) {
    // Only a privileged process can switch to another user's id, so the test is skipped elsewhere.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
    Start();
    // Open the way through the file system, so that only the service's own check stands.
    chmod(settings_.runtimeDir.c_str(), 0711);
    // Connecting to a Unix socket on Linux takes write permission on its file, and reaching it
    // takes search permission on each directory above, which mode 0711 grants to others.
    chmod((settings_.runtimeDir + "/" + kServiceWriteSocket).c_str(), 0666);
    chmod(dir_.path().c_str(), 0711);
    hltest::ChildProcess other(HL_LINK_CLIENT, {"--as-uid", "65534"},
                               {"VELMORA_RUNTIME_DIR=" + settings_.runtimeDir});
    auto line = other.ReadLine(10s);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, "closed");
}

}  // namespace
}  // namespace tandrel::service
