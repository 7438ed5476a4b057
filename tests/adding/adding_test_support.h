#pragma once
// What the adding windows' tests share: a session to a simulated NAS, set up as a NAS page sets
// up its own (messages to the windows, requests through the application's waiter).

#include <memory>

#include "api/session/nas_session.h"
#include "api/session/saved_connection.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/session/ui_request_waiter.h"

namespace tandrel::testing {

// A session for `nas` that tells `sink` its outcomes; logged in when `loggedIn` says so.
inline std::unique_ptr<NasSession> PageLikeSession(const SimNas& nas, MessageSink* sink,
                                                   bool* loggedIn) {
    auto session = std::make_unique<NasSession>();
    session->SetConnection(ConnectionFromEntry(nas.Entry()));
    session->SetMessageSink(sink);
    session->SetRequestWaiter(&UiRequestWaiter::ForApplication());
    *loggedIn = session->RunRequest(RequestKind::Login, nullptr, false);
    return session;
}

}  // namespace tandrel::testing
