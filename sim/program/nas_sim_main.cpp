// nas-sim: the simulated NAS as a program, for demos, manual tests and the client's tests.

#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sim/nas_simulator.h"
#include "sim/program/options.h"
#include "sim/program/ports_file.h"
#include "sim/program/request_line.h"

namespace {

int Run(const std::vector<std::string>& args) {
    using namespace tandrel::sim;
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(args, &options, &error)) {
        std::fprintf(stderr, "nas-sim: %s\n", error.c_str());
        return 2;
    }
    if (options.showHelp) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.logRequests) {
        options.config.onRequest = [](const LoggedRequest& request) {
            // One call per line: stdio keeps concurrent lines whole.
            std::fprintf(stderr, "nas-sim: %s\n", DescribeRequest(request).c_str());
        };
    }

    // The serving threads inherit this mask: the stop signals reach sigwait() below only, and
    // a client that hangs up is a failed write, never a killed process.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    NasSimulator simulator(options.config);
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "nas-sim: %s\n", error.c_str());
        return 1;
    }
    std::string ports = "http=" + std::to_string(simulator.httpPort()) + "\n";
    if (simulator.httpsPort() > 0) {
        ports += "https=" + std::to_string(simulator.httpsPort()) + "\n";
    }
    DiscoveryResponder units(options.discovery);
    if (!options.discovery.units.empty()) {
        if (!units.Start(&error)) {
            std::fprintf(stderr, "nas-sim: %s\n", error.c_str());
            return 1;
        }
        ports += "discovery=" + std::to_string(options.discovery.port) + "\n";
    }
    std::fputs(ports.c_str(), stdout);
    std::fflush(stdout);
    if (!options.portsFile.empty() && !WriteFileAtomically(options.portsFile, ports, &error)) {
        std::fprintf(stderr, "nas-sim: %s\n", error.c_str());
        return 1;
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    int received = 0;
    while (sigwait(&stopSignals, &received) != 0) {
    }
    units.Stop();  // the units leave the network
    simulator.Stop();
    if (!options.config.stateFile.empty() && !simulator.SaveState(&error)) {
        std::fprintf(stderr, "nas-sim: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nas-sim: %s\n", e.what());
        return 1;
    }
}
