// harborlink: finds NAS units on the local networks and serves the list to client programs. It
// takes no arguments (its settings come from the environment, see service_settings.h), and ends
// by itself once its last client has gone.

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <thread>

#include "service/harborlink_service.h"
#include "service/service_settings.h"

int main() {
    using namespace tandrel::service;
    // Writes use MSG_NOSIGNAL; this also covers TLS writes inside libcurl during a probe.
    signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // inherited by every thread below

    ServiceSettings settings;
    std::string error;
    if (!LoadServiceSettings({}, &settings, &error)) {
        std::fprintf(stderr, "harborlink: %s\n", error.c_str());
        return 2;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);

    HarborlinkService service(settings);
    std::thread signals([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        service.RequestClose();
    });
    const ServiceOutcome outcome = service.Run(&error);
    // Wakes the signal thread if no signal came.
    pthread_kill(signals.native_handle(), SIGTERM);
    signals.join();
    curl_global_cleanup();
    if (outcome == ServiceOutcome::kFailed) {
        std::fprintf(stderr, "harborlink: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
