#pragma once
// How the client reaches the discovery service. The defaults are the usual ones; tests shorten
// the pauses and point the folders elsewhere.

#include <chrono>
#include <functional>
#include <string>

namespace tandrel {

struct LinkSettings {
    std::string runtimeDir;   // empty: the per-user runtime folder
    std::string servicePath;  // the service program; empty: nothing is started
    // Connection: `series` series of `attemptsPerSeries` attempts; the service is started before
    // the first series and again after each failed one. The first attempt goes at once (a
    // running service is linked without delay); the pause before the next is `firstRetryPause`
    // and doubles with each failed attempt up to `attemptPause`, so a service just started is
    // linked as soon as it listens. About 10 s in all with the defaults.
    int series = 3;
    int attemptsPerSeries = 5;
    std::chrono::milliseconds firstRetryPause{50};
    std::chrono::milliseconds attemptPause{1000};
    // The read socket is there as soon as the write socket is: tried at once, then after a pause.
    int readSocketAttempts = 3;
    std::chrono::milliseconds readSocketPause{200};
    // A service that accepts but does not answer the hand-shake within this counts as absent.
    std::chrono::milliseconds handshakeTimeout{5000};
    std::chrono::milliseconds sendTimeout{2000};
    // How long Disconnect lets the service close the notice socket before closing it itself.
    std::chrono::milliseconds unregisterGrace{200};
    // Notices waiting for the events. Beyond this NAS notices are dropped (the next search
    // brings the list back); search ends and answers to this client's own requests are still
    // taken up to twice as many.
    size_t maxQueuedNotices = 1024;
    std::u16string displayName = u"VELMORA Tandrel";
    // Diagnostic lines ("[PipeClient] Try to connect to server."); none when empty.
    std::function<void(const std::string&)> trace;
};

// VELMORA_HARBORLINK when set (an absolute path), else "harborlink" installed beside this
// program; empty when neither exists.
std::string DefaultServicePath();

}  // namespace tandrel
