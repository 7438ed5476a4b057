// hl-announce-flood: a LAN device that announces a new NAS unit again and again, each with a new
// key and one interface in 10.250.0.0/16, which nobody can reach. It sends from one local address
// to one destination (unicast) and prints "sent N" after every send.
//   hl-announce-flood --from ADDRESS --to ADDRESS [--port P] [--per-second R] [--count N]
// --count 0 (the default) sends until killed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "discovery/codec/disc_packet.h"
#include "sim/discovery/discovery_unit.h"

namespace {

bool ParseAddress(const char* text, in_addr* out) {
    return inet_pton(AF_INET, text, out) == 1;
}

std::string Dotted(uint32_t hostOrder) {
    in_addr a{};
    a.s_addr = htonl(hostOrder);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    in_addr from{};
    in_addr to{};
    long port = 8888;
    long perSecond = 1;
    long count = 0;
    bool haveFrom = false;
    bool haveTo = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--from") {
            haveFrom = ParseAddress(value, &from);
        } else if (option == "--to") {
            haveTo = ParseAddress(value, &to);
        } else if (option == "--port") {
            port = std::atol(value);
        } else if (option == "--per-second") {
            perSecond = std::atol(value);
        } else if (option == "--count") {
            count = std::atol(value);
        } else {
            std::fprintf(stderr, "hl-announce-flood: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (!haveFrom || !haveTo || port < 1 || port > 65535 || perSecond < 1 || count < 0) {
        std::fprintf(stderr,
                     "hl-announce-flood: --from ADDRESS --to ADDRESS [--port P] "
                     "[--per-second R] [--count N]\n");
        return 2;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr = from;
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        std::perror("hl-announce-flood: bind");
        return 1;
    }
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(static_cast<uint16_t>(port));
    destination.sin_addr = to;

    const auto gap = std::chrono::microseconds(1000000 / perSecond);
    auto due = std::chrono::steady_clock::now();
    for (long n = 0; count == 0 || n < count; ++n) {
        tandrel::sim::SimDiscoveryUnit unit;
        char key[32];
        std::snprintf(key, sizeof key, "FLOOD%08d", static_cast<int>(n % 100000000));
        unit.key = key;
        unit.name = std::string("ghost-") + key;
        unit.model = "VN-4200";
        const uint32_t host = (10u << 24) | (250u << 16) | static_cast<uint32_t>(1 + n % 65000);
        in_addr address{};
        inet_pton(AF_INET, Dotted(host).c_str(), &address);
        unit.interfaces.push_back({"lan1", address.s_addr, "00:11:32:fe:00:01", true});
        const tandrel::DiscoveredNas record =
            tandrel::sim::UnitRecord(unit, tandrel::DISC_ANNOUNCE);
        uint8_t buffer[tandrel::kDiscMaxPacket + 4] = {};
        uint8_t* packet = buffer;
        const int total = tandrel::disc_pkt_encode(&packet, tandrel::kDiscMaxPacket, &record);
        if (total <= 0 || tandrel::disc_pkt_scramble(buffer, sizeof buffer) < 0) return 1;
        if (sendto(fd, buffer, static_cast<size_t>(total), 0,
                   reinterpret_cast<const sockaddr*>(&destination), sizeof destination) < 0) {
            std::perror("hl-announce-flood: sendto");
        }
        std::printf("sent %ld\n", n + 1);
        std::fflush(stdout);
        due += gap;
        std::this_thread::sleep_until(due);
    }
    close(fd);
    return 0;
}
