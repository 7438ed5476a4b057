// hl-sim-units: simulated NAS units on the discovery protocol alone, for tests that run them in
// a network namespace of their own. Takes the --discovery-* options; prints "discovery=PORT"
// once listening; the units leave when standard input ends or on SIGTERM.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "sim/discovery/discovery_options.h"

int main(int argc, char** argv) {
    using namespace tandrel::sim;
    DiscoveryConfig config;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        std::string error;
        if (!IsDiscoveryOption(option) || i + 1 >= argc ||
            !ApplyDiscoveryOption(option, argv[++i], &config, &error)) {
            std::fprintf(stderr, "hl-sim-units: %s\n%s",
                         error.empty() ? ("bad option " + option).c_str() : error.c_str(),
                         DiscoveryOptionsUsage().c_str());
            return 2;
        }
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    DiscoveryResponder responder(config);
    std::string error;
    if (!responder.Start(&error)) {
        std::fprintf(stderr, "hl-sim-units: %s\n", error.c_str());
        return 1;
    }
    std::printf("discovery=%u\n", config.port);
    std::fflush(stdout);
    // Until standard input ends or SIGTERM comes.
    for (;;) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char c;
            if (read(STDIN_FILENO, &c, 1) <= 0) break;
        }
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGTERM)) break;
    }
    responder.Stop();
    return 0;
}
