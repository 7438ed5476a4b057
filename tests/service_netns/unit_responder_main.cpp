// hl-unit-responder: one NAS unit written apart from the simulator. It answers every
// DISC_SEARCH it hears on its address's interface with its announcement (a broadcast from its
// address), and its web port answers HTTP with 200. It prints "web PORT" once both listen and
// "search N" for every search it answered.
//   hl-unit-responder --address A --key K [--name N] [--port 8888] [--web 8080]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "discovery/codec/disc_packet.h"
#include "discovery/net/interface_addresses.h"
#include "discovery/net/udp_broadcast.h"
#include "sim/discovery/discovery_unit.h"

namespace {

int OpenWeb(in_addr address, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr = address;
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || listen(fd, 64) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

// Every connection gets one 200 reply, whatever it asked.
void ServeWeb(int listener) {
    for (;;) {
        const int c = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        std::thread([c] {
            timeval tv{2, 0};
            setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            std::string request;
            char buf[1024];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
                const ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            static const char kReply[] =
                "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\n"
                "Connection: close\r\n\r\nok";
            ssize_t ignored = write(c, kReply, sizeof kReply - 1);
            (void)ignored;
            close(c);
        }).detach();
    }
}

}  // namespace

int main(int argc, char** argv) {
    in_addr address{};
    bool haveAddress = false;
    std::string key;
    std::string name = "real-nas";
    long port = 8888;
    long web = 8080;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--address") {
            haveAddress = inet_pton(AF_INET, value.c_str(), &address) == 1;
        } else if (option == "--key") {
            key = value;
        } else if (option == "--name") {
            name = value;
        } else if (option == "--port") {
            port = std::atol(value.c_str());
        } else if (option == "--web") {
            web = std::atol(value.c_str());
        } else {
            std::fprintf(stderr, "hl-unit-responder: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (!haveAddress || key.empty() || key.size() > 19 || port < 1 || port > 65535 || web < 1 ||
        web > 65535) {
        std::fprintf(stderr,
                     "hl-unit-responder: --address A --key K [--name N] [--port P] "
                     "[--web P]\n");
        return 2;
    }

    // Only datagrams heard on the interface of our address.
    std::vector<tandrel::LocalAddress> locals;
    unsigned ourInterface = 0;
    if (tandrel::ReadLocalAddresses(&locals)) {
        for (const tandrel::LocalAddress& local : locals) {
            if (local.address == address.s_addr) ourInterface = local.ifindex;
        }
    }
    if (ourInterface == 0) {
        std::fprintf(stderr, "hl-unit-responder: %s is not an address here\n", inet_ntoa(address));
        return 1;
    }
    std::string error;
    const int udp = tandrel::OpenDiscoveryListener(static_cast<uint16_t>(port), &error);
    const int listener = OpenWeb(address, static_cast<uint16_t>(web));
    if (udp < 0 || listener < 0) {
        std::fprintf(stderr, "hl-unit-responder: %s\n",
                     udp < 0 ? error.c_str() : "web port not available");
        return 1;
    }
    std::thread(ServeWeb, listener).detach();

    tandrel::sim::SimDiscoveryUnit unit;
    unit.key = key;
    unit.name = name;
    unit.model = "VN-4200";
    unit.webPort = static_cast<uint32_t>(web);
    unit.interfaces.push_back({"lan1", address.s_addr, "00:11:32:0a:0b:0c", true});
    const tandrel::DiscoveredNas record = tandrel::sim::UnitRecord(unit, tandrel::DISC_ANNOUNCE);
    uint8_t plain[tandrel::kDiscMaxPacket + 4] = {};
    uint8_t* packet = plain;
    const int total = tandrel::disc_pkt_encode(&packet, tandrel::kDiscMaxPacket, &record);
    if (total <= 0) return 1;
    // One scramble for good: every answer is the same datagram, so the unit reads as unchanged.
    uint8_t answer[tandrel::kDiscMaxPacket + 4];
    std::memcpy(answer, plain, sizeof answer);
    if (tandrel::disc_pkt_scramble(answer, sizeof answer) < 0) return 1;

    std::printf("web %ld\n", web);
    std::fflush(stdout);
    long searches = 0;
    uint8_t buffer[tandrel::kDiscMaxPacket + 4];
    for (;;) {
        unsigned ifindex = 0;
        const ssize_t n = tandrel::ReceiveDatagram(udp, buffer, tandrel::kDiscMaxPacket, &ifindex);
        if (n < 0) return 1;
        int length = 0;
        if (ifindex != ourInterface ||
            tandrel::disc_pkt_check(buffer, static_cast<size_t>(n), &length) < 0 ||
            buffer[tandrel::kDiscOffCommand] != tandrel::DISC_SEARCH) {
            continue;
        }
        tandrel::SendBroadcastFrom(address.s_addr, answer, static_cast<size_t>(total),
                                   static_cast<uint16_t>(port), std::chrono::milliseconds(1000));
        std::printf("search %ld\n", ++searches);
        std::fflush(stdout);
    }
}
