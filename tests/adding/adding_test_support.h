#pragma once
// What the adding windows' tests share: a session to a simulated NAS, set up as a NAS page sets
// up its own (messages to the windows, requests through the application's waiter).

#include <memory>
#include <string>

#include "api/session/nas_session.h"
#include "api/session/saved_connection.h"
#include "sim/nas_simulator.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/session/ui_session_hooks.h"

namespace tandrel::testing {

// A session for `nas` that tells `sink` its outcomes; logged in when `loggedIn` says so.
inline std::unique_ptr<NasSession> PageLikeSession(const SimNas& nas, MessageSink* sink,
                                                   bool* loggedIn) {
    auto session = std::make_unique<NasSession>();
    session->SetConnection(ConnectionFromEntry(nas.Entry()));
    session->SetMessageSink(sink);
    session->SetRequestWaiter(&UiRequestWaiter::ForApplication());
    *loggedIn = session->RunRequest(RequestKind::Login, {}, nullptr, false);
    return session;
}

// A simulated NAS with the sample data and a page-like session logged in to it, for a whole test
// program. Empty when all went well, else what did not.
inline std::string StartSampleNas(std::unique_ptr<SimNas>& nas,
                                  std::unique_ptr<UiSessionHooks>& hooks,
                                  std::unique_ptr<NasSession>& session) {
    nas = std::make_unique<SimNas>();
    std::string error;
    if (!nas->Start(&error, 0, true)) return error.empty() ? "nas-sim did not start" : error;
    hooks = std::make_unique<UiSessionHooks>();
    bool loggedIn = false;
    session = PageLikeSession(*nas, hooks.get(), &loggedIn);
    return loggedIn ? std::string() : "the session did not log in";
}

// Before each test: a fresh message sink, no failure switched on, no request logged.
inline ScriptedSink* ResetSampleNas(SimNas& nas) {
    ScriptedSink* sink = InstallSink();
    nas.sim().ClearFailures();
    nas.sim().ClearRequests();
    return sink;
}

}  // namespace tandrel::testing
