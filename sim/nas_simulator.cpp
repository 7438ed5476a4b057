/*
 * Serves a simulated NAS over HTTP and, unless its port is negative, HTTPS, on loopback addresses
 * only. Start loads the state file once, opens the listeners and hands them Impl::Serve, which
 * logs a request, lets it wait at the reply gate and then answers with a configured failure, a
 * torrent file or the router's reply. The setters change the switches, gate and state that Serve
 * reads, so they affect a running simulator. Stop opens the gate before it shuts the listeners
 * down, since a held reply would otherwise keep it waiting.
 */
#include "sim/nas_simulator.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "sim/acts/act_catalogue.h"
#include "sim/acts/torrent_file_route.h"
#include "sim/certificates.h"
#include "sim/router/act_router.h"
#include "sim/router/failure_switches.h"
#include "sim/server/port_listener.h"
#include "sim/server/reply_gate.h"
#include "sim/server/request_log.h"
#include "sim/state/haulbay_state.h"
#include "sim/state/nas_state.h"
#include "sim/state/sample_data.h"
#include "sim/state/state_file.h"
#include "sim/text/form_fields.h"
#include "sim/tls/tls_identity.h"

namespace tandrel::sim {
namespace {

// The simulator must never be reachable from another machine.
bool IsLoopbackAddress(const std::string& address) {
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    // For IPv6 only ::1 passes. inet_pton reads numeric addresses only, so a host name such as
    // "localhost" is refused.
    return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool LoadIdentity(const SimConfig& config, std::unique_ptr<TlsIdentity>* identity,
                  std::string* error) {
    CertifiedKey key;
    // True when exactly one of the two paths is given.
    if (config.certFile.empty() != config.keyFile.empty()) {
        *error = "a certificate file needs its key file, and the other way round";
        return false;
    }
    // Without files each call makes a new key, so the public-key pin differs from one simulator
    // object to the next.
    if (config.certFile.empty()) {
        if (!MakeSelfSignedCertificate(CertificateOptions{}, &key, error)) {
            return false;
        }
    } else if (!ReadPemFiles(config.certFile, config.keyFile, &key, error)) {
        return false;
    }
    *identity = TlsIdentity::FromPem(key.certificatePem, key.privateKeyPem, error);
    return *identity != nullptr;
}

}  // namespace

struct NasSimulator::Impl {
    // The members below are initialised from `config`, not from `configuration`, which has been
    // moved from by then. This relies on `config` being declared first.
    explicit Impl(SimConfig configuration)
        : config(std::move(configuration)),
          state(config.accounts, AppState{config.haulbayInstalled, config.haulbayEnabled}),
          haulbay(config.clock, config.volumeBytes),
          router(
              [this](const std::string& sessionId) { return state.AccountOfSession(sessionId); }) {
        AddAllActs(router, state, haulbay);
        FillHaulbay();
        // Failures and delay are in place before any listener exists, so they apply from the first
        // request on.
        for (const FailureSwitch& failure : config.failures) {
            failures.Set(failure);
        }
        gate.SetDelay(config.replyDelay);
    }

    // Runs on the listeners' serving threads. It takes the request by value because it fills in
    // `act` before logging.
    SimReply Serve(LoggedRequest request) {
        // Taken before the logging and the callback, so the time those two need is not added to
        // the arrival the gate is given.
        const auto arrival = ReplyGate::Clock::now();
        request.act = FormFields::Parse(request.query).Find("act").value_or("");
        // Logged before any waiting, so a test can already see a request whose reply is still
        // being held.
        log.Append(request);
        if (config.onRequest) {
            config.onRequest(request);
        }
        gate.Wait(arrival);
        // The switch is looked up again at each check, because SetFailure and ClearFailures may
        // change it while the request is held.
        gate.HoldWhile([this, &request] {
            const std::optional<FailureSwitch> failure = failures.Find(request.act);
            return failure && failure->mode == FailMode::Silent;
        });
        // A fresh lookup, since the switch may have changed during the hold: a silent act switched
        // to another mode fails in that mode, a cleared one is answered normally. If the mode is
        // still Silent here, the gate was opened by Stop, and the request also gets its normal
        // answer.
        if (const std::optional<FailureSwitch> failure = failures.Find(request.act);
            failure && failure->mode != FailMode::Silent) {
            return ReplyForFailureMode(
                failure->mode, failure->errorCode,
                [this](std::chrono::milliseconds pause) { return gate.Pause(pause); });
        }
        // No value means the request is not for a torrent file and goes on to the router.
        if (std::optional<SimReply> file = ServeTorrentFile(haulbay, request)) {
            return std::move(*file);
        }
        return router.Route(request);
    }

    // Called from the constructor, so the world is filled before a state file can replace it.
    // Counts and name lengths above the limits are cut to them without an error, and feeds and
    // searches share the limit of tasks. When both motion options are set, generatedTasksMove
    // wins.
    void FillHaulbay() {
        haulbay.With([this](HaulbayWorld& world) {
            if (config.sampleData) {
                AddSampleData(world);
            }
            if (config.generatedTasks > 0) {
                AddGeneratedTasks(world, std::min(config.generatedTasks, kMostGeneratedTasks),
                                  config.generatedTasksMove    ? GeneratedMotion::AllMove
                                  : config.generatedTasksStill ? GeneratedMotion::Still
                                                               : GeneratedMotion::Mixed,
                                  std::min(config.generatedNameBytes, kLongestGeneratedName));
            }
            AddGeneratedFeeds(world, std::min(config.generatedFeeds, kMostGeneratedTasks),
                              std::min(config.generatedNameBytes, kLongestGeneratedName));
            AddGeneratedSearches(world, std::min(config.generatedSearches, kMostGeneratedTasks));
            return 0;
        });
    }

    // A state file that exists replaces the made-up data; one that does not is written later.
    bool LoadStateFile(std::string& why) {
        // No state file configured counts as success and leaves the world as the constructor
        // filled it.
        if (config.stateFile.empty()) {
            return true;
        }
        return haulbay.With([this, &why](HaulbayWorld& world) {
            bool existed = false;
            return LoadWorldFile(config.stateFile, &world, &existed, &why);
        });
    }

    bool StartListeners(std::string& why);

    // The pointer stays valid after the lock is released: the identity is set only while it is
    // null and then kept until Impl is destroyed.
    const TlsIdentity* Identity() const {
        std::lock_guard lock(identityMutex);
        return identity.get();
    }

    // Const, so serving threads can read it without a lock.
    const SimConfig config;
    NasState state;
    HaulbayState haulbay;
    ActRouter router;
    FailureSwitches failures;
    ReplyGate gate;
    RequestLog log;

    // Start, Stop and the listener switch run one at a time. Serving threads never take this
    // lock, so Stop() can wait for them while holding it.
    std::mutex control;
    // Atomic because the getters read them without taking `control`. They are -1 until a start
    // succeeds, and Stop does not reset them.
    std::atomic<int> httpPort{-1};
    std::atomic<int> httpsPort{-1};
    // Made by the first Start() and kept: a restarted simulator serves the same certificate.
    mutable std::mutex identityMutex;
    std::unique_ptr<TlsIdentity> identity;
    // Declared after the state, router, gate, log and identity that serving uses. Members are
    // destroyed in reverse order, so the listeners go first.
    std::unique_ptr<PortListener> http;
    std::unique_ptr<PortListener> https;
    bool stateLoaded = false;  // under `control`
};

NasSimulator::NasSimulator(SimConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

// Ends the serving threads while the Impl they work on still exists.
NasSimulator::~NasSimulator() {
    Stop();
}

// The caller holds `control`. The new listeners stay in local variables until everything has
// worked, so a failed start leaves `http` null and Start can be tried again; a state file or
// identity loaded by then is kept.
bool NasSimulator::Impl::StartListeners(std::string& why) {
    if (http) {
        why = "already started";
        return false;
    }
    // Read once per simulator: after Stop and Start the world goes on as it was in memory. A
    // failed load leaves the flag unset, so the next Start reads the file again.
    if (!stateLoaded) {
        if (!LoadStateFile(why)) {
            return false;
        }
        stateLoaded = true;
    }
    if (!IsLoopbackAddress(config.bindAddress)) {
        why = "refusing to listen on " + config.bindAddress + ": only loopback addresses";
        return false;
    }
    // Only Start sets the identity, and it holds `control`, so nobody can set it between this
    // check and the assignment. The identity is made outside `identityMutex`, so the certificate
    // getters need not wait for key generation.
    if (config.httpsPort >= 0 && Identity() == nullptr) {
        std::unique_ptr<TlsIdentity> made;
        if (!LoadIdentity(config, &made, &why)) {
            return false;
        }
        std::lock_guard identityLock(identityMutex);
        identity = std::move(made);
    }
    // An earlier Stop left the gate open. It is armed again before the ports open, because
    // requests can arrive as soon as they do.
    gate.Arm();
    const auto serve = [this](LoggedRequest request) { return Serve(std::move(request)); };
    auto plain = std::make_unique<PortListener>(nullptr, serve);
    if (!plain->Open(config.bindAddress, config.httpPort, &why)) {
        return false;
    }
    std::unique_ptr<PortListener> secure;
    if (config.httpsPort >= 0) {
        secure = std::make_unique<PortListener>(Identity(), serve);
        if (!secure->Open(config.bindAddress, config.httpsPort, &why)) {
            return false;
        }
    }
    // The ports are read back from the listeners, so the links below carry the ones really in use,
    // with -1 for no HTTPS. That is why the links are set only after both have opened.
    httpPort = plain->port();
    httpsPort = secure ? secure->port() : -1;
    haulbay.With([this](HaulbayWorld& world) {
        world.links = ServedLinks{config.bindAddress, httpPort, httpsPort};
        return 0;
    });
    // From here on `http` is not null, which is what marks the simulator as started.
    http = std::move(plain);
    https = std::move(secure);
    return true;
}

bool NasSimulator::Start(std::string* error) {
    std::string ignored;
    // `why` always refers to a real string, so the code below can write a reason without testing
    // for null.
    std::string& why = error != nullptr ? *error : ignored;
    std::lock_guard lock(impl_->control);
    try {
        return impl_->StartListeners(why);
    } catch (const std::exception& e) {
        // Threads or memory ran out; listeners already open close with their owners.
        why = std::string("cannot start: ") + e.what();
        return false;
    }
}

void NasSimulator::Stop() {
    std::lock_guard lock(impl_->control);
    // Held replies go out now, so the serving threads can end.
    impl_->gate.Open();
    // A listener that was never opened is skipped, so Stop may be called twice or before Start.
    // The reset makes `http` null again, which lets a later Start through.
    for (std::unique_ptr<PortListener>* listener : {&impl_->http, &impl_->https}) {
        if (*listener) {
            (*listener)->Shutdown();
            listener->reset();
        }
    }
}

int NasSimulator::httpPort() const {
    return impl_->httpPort;
}

int NasSimulator::httpsPort() const {
    return impl_->httpsPort;
}

// Empty until a start with HTTPS has made the identity; after Stop the certificate can still be
// read.
std::string NasSimulator::certificatePem() const {
    const TlsIdentity* identity = impl_->Identity();
    return identity != nullptr ? identity->certificatePem() : std::string();
}

std::string NasSimulator::publicKeyPin() const {
    const TlsIdentity* identity = impl_->Identity();
    return identity != nullptr ? identity->publicKeyPin() : std::string();
}

std::vector<LoggedRequest> NasSimulator::Requests() const {
    return impl_->log.Snapshot();
}

void NasSimulator::ClearRequests() {
    impl_->log.Clear();
}

void NasSimulator::SetFailure(const std::string& act, FailMode mode, int errorCode) {
    // The switch is changed before the wake-up: in the other order a held request could check the
    // old switch and go back to waiting.
    impl_->failures.Set({act, mode, errorCode});
    impl_->gate.Wake();  // a silent act held now may answer
}

void NasSimulator::ClearFailures() {
    impl_->failures.Clear();
    impl_->gate.Wake();
}

void NasSimulator::SetReplyDelay(std::chrono::milliseconds delay) {
    impl_->gate.SetDelay(delay);
}

// Listeners are closed but not destroyed, so they can be reopened later. Holding `control` keeps
// Stop from freeing one in the meantime. Before Start there are none, and the result is true.
bool NasSimulator::SetAcceptingConnections(bool accept) {
    std::lock_guard lock(impl_->control);
    bool ok = true;
    for (PortListener* listener : {impl_->http.get(), impl_->https.get()}) {
        if (listener == nullptr) {
            continue;
        }
        if (!accept) {
            listener->Close();
            continue;
        }
        std::string ignored;
        // Reopen stands on the left so that it runs even after a failure: if HTTP fails, HTTPS is
        // still reopened, and the result stays false.
        ok = listener->Reopen(&ignored) && ok;
    }
    return ok;
}

void NasSimulator::SetHaulbay(bool installed, bool enabled) {
    impl_->state.SetApp({installed, enabled});
}

void NasSimulator::SetAccountRight(const std::string& account, bool haulbayRight) {
    impl_->state.SetAccountRight(account, haulbayRight);
}

void NasSimulator::ExpireSessions() {
    impl_->state.ExpireSessions();
}

// Needs no running simulator, as the constructor already fills the world. Before the first Start
// the state file has not been read, so saving then replaces its contents with the made-up data.
bool NasSimulator::SaveState(std::string* error) {
    std::string ignored;
    std::string& why = error != nullptr ? *error : ignored;
    if (impl_->config.stateFile.empty()) {
        why = "no state file is configured";
        return false;
    }
    return impl_->haulbay.With([this, &why](HaulbayWorld& world) {
        return SaveWorldFile(impl_->config.stateFile, world, &why);
    });
}

}  // namespace tandrel::sim
