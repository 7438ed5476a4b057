/*
 * Provides what a test needs to run a service confined to its own directory and to loopback
 * discovery: a free UDP port, the environment entries that carry these settings, and a scope that
 * applies such entries to the test process itself and undoes them.
 */
#include "tests/harborlink_support/confined_env.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace tandrel::hltest {

uint16_t FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t len = sizeof a;
    uint16_t port = 0;
    // The port is left at 0, so the kernel picks a free one and getsockname reads it back; 0 is
    // returned on failure.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
        port = ntohs(a.sin_port);
    }
    close(fd);
    return port;
}

std::vector<std::string> ConfinedServiceEnv(const std::string& dir, uint16_t port,
                                            int housekeepingMs) {
    return {
        "VELMORA_RUNTIME_DIR=" + dir + "/run",
        "VELMORA_REGISTRY=" + dir + "/registry.db",
        "VELMORA_DISCOVERY_ADDRESSES=127.0.0.1",
        "VELMORA_DISCOVERY_PORT=" + std::to_string(port),
        "VELMORA_HARBORLINK_HOUSEKEEPING_MS=" + std::to_string(housekeepingMs),
    };
}

ScopedEnv::ScopedEnv(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        const size_t eq = entry.find('=');
        const std::string name = entry.substr(0, eq);
        const char* old = std::getenv(name.c_str());
        // The flag tells a variable that was unset from one that was empty, since both are stored
        // as empty text.
        saved_.push_back({name, {old != nullptr, old ? old : ""}});
        setenv(name.c_str(), entry.substr(eq + 1).c_str(), 1);
    }
}

ScopedEnv::~ScopedEnv() {
    // Undoing in reverse handles repeated names: with X unset, X=1 and X=2 save "unset" and "1",
    // and going backwards ends at unset.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second.first) {
            setenv(it->first.c_str(), it->second.second.c_str(), 1);
        } else {
            unsetenv(it->first.c_str());
        }
    }
}

}  // namespace tandrel::hltest
