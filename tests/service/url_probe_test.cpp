// The reachability probe against web services on loopback.

#include "service/engine/url_probe.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "sim/nas_simulator.h"

namespace tandrel::service {
namespace {

// Answers every connection with one fixed status line, then closes.
class StatusServer {
  public:
    // The port is left at 0, so the kernel picks a free one and getsockname tells which. The
    // socket listens before the thread starts, so a client may connect as soon as the constructor
    // returns.
    explicit StatusServer(int status) : status_(status) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~StatusServer() {
        // Set before the shutdown, so that Serve sees it when it next tests its loop; the 100 ms
        // poll limit bounds the wait in any case. The descriptor is closed only after the join,
        // because Serve still uses it until then.
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        thread_.join();
        close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int requests() const { return requests_; }

  private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string request;
            char buf[1024];
            // Reads up to the blank line that ends the request headers, which may arrive in
            // several pieces. Closing with unread input could reset the connection and lose the
            // reply.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            // Counted before the reply goes out, so a client that has its answer also finds the
            // request counted.
            ++requests_;
            // Each status carries a Location, so a probe that followed it would connect again and
            // raise the count to 2.
            const std::string reply = "HTTP/1.0 " + std::to_string(status_) +
                                      " Whatever\r\nLocation: /x\r\nContent-Length: 5\r\n\r\nhello";
            send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(c);
        }
    }
    int status_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

ProbeOptions Quick() {
    ProbeOptions o;
    o.timeout = std::chrono::milliseconds(3000);
    // Loopback addresses must be reached directly, whatever proxy the machine has set.
    o.useProxy = false;
    return o;
}

TEST(UrlProbe, OnlyOkAndFoundCountAsReachable) {
    struct Case {
        int status;
        bool reachable;
    } cases[] = {{200, true}, {302, true}, {301, false}, {404, false}, {500, false}};
    for (const Case& c : cases) {
        // A new server for each case starts the request count at 0.
        StatusServer server(c.status);
        EXPECT_EQ(IsUrlReachable(server.Url(), Quick()), c.reachable) << c.status;
        EXPECT_EQ(server.requests(), 1) << "no redirect followed, no retry";
    }
}

TEST(UrlProbe, NothingListeningIsNotReachable) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Binding to port 0 and closing again yields a port number that was free a moment ago.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);  // a port nobody listens on
    EXPECT_FALSE(IsUrlReachable("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)), Quick()));
}

TEST(UrlProbe, AServiceWithItsOwnCertificateIsReachable) {
    sim::SimConfig config;
    sim::NasSimulator nas(config);
    std::string error;
    ASSERT_TRUE(nas.Start(&error)) << error;
    const std::string url = "https://127.0.0.1:" + std::to_string(nas.httpsPort());
    // Holds only if the probe does not insist on a certificate from a known authority.
    EXPECT_TRUE(IsUrlReachable(url, Quick()));
    // The same port spoken to in plain HTTP is not a web service answering 200 or 302.
    EXPECT_FALSE(IsUrlReachable("http://127.0.0.1:" + std::to_string(nas.httpsPort()), Quick()));
}

TEST(UrlProbe, AnAbortEndsTheProbeAtOnce) {
    // Already set before the probe starts. The server would answer 200, which counts as reachable,
    // so the false result comes from the flag.
    std::atomic<bool> abort{true};
    StatusServer server(200);
    ProbeOptions o = Quick();
    o.abort = &abort;
    EXPECT_FALSE(IsUrlReachable(server.Url(), o));
}

}  // namespace
}  // namespace tandrel::service
