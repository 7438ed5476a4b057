#include "sim/server/port_listener.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "sim/server/http_server.h"
#include "sim/tls/tls_identity.h"

namespace tandrel::sim {
namespace {

constexpr size_t kServingThreads = 16;
constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr size_t kLargestBody = size_t{256} << 20;
// The content type is moved here while the body is read, so the server keeps multipart bodies
// as raw bytes instead of taking them apart.
constexpr const char* kHeldContentType = "X-Nas-Sim-Held-Content-Type";

// A peer that hangs up must cost a failed write, not the process. Blocking SIGPIPE here covers
// the serving threads too: they are started from this thread and inherit its mask.
void BlockBrokenPipeSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void HoldMultipartContentType(const httplib::Request& constRequest) {
    const std::string type = constRequest.get_header_value("Content-Type");
    if (type.rfind("multipart/", 0) != 0) {
        return;
    }
    // The request object is the server's own, not const; only the handler signature is.
    auto& request = const_cast<httplib::Request&>(constRequest);
    request.headers.erase("Content-Type");
    request.headers.emplace("Content-Type", "application/octet-stream");
    request.headers.emplace(kHeldContentType, type);
}

LoggedRequest ToLogged(const httplib::Request& request, std::string body, bool https) {
    LoggedRequest logged;
    logged.https = https;
    logged.method = request.method;
    const size_t question = request.target.find('?');
    logged.path = request.target.substr(0, question);
    if (question != std::string::npos) {
        logged.query = request.target.substr(question + 1);
    }
    logged.body = std::move(body);
    logged.contentType = request.has_header(kHeldContentType)
                             ? request.get_header_value(kHeldContentType)
                             : request.get_header_value("Content-Type");
    return logged;
}

void Answer(const SimReply& reply, httplib::Response& response) {
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) {
        response.set_header(name, value);
    }
    if (!reply.stream) {
        response.set_content(reply.body, reply.contentType.c_str());
        return;
    }
    response.set_content_provider(
        reply.streamLength, reply.contentType,
        [stream = reply.stream](size_t offset, size_t, httplib::DataSink& sink) {
            return stream(
                offset, [&sink](const char* data, size_t size) { return sink.write(data, size); });
        });
}

}  // namespace

struct PortListener::Running {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<bool> finished{false};
};

PortListener::PortListener(const TlsIdentity* tls, Handler handler)
    : tls_(tls), handler_(std::move(handler)) {}

PortListener::~PortListener() {
    Shutdown();
}

bool PortListener::Open(const std::string& address, int port, std::string* error) {
    if (current_) {
        return true;
    }
    address_ = address;
    current_ = Launch(port, error);
    return current_ != nullptr;
}

bool PortListener::Reopen(std::string* error) {
    if (current_) {
        return true;
    }
    if (port_ <= 0) {
        *error = "the listener was never open";
        return false;
    }
    current_ = Launch(port_, error);
    return current_ != nullptr;
}

void PortListener::Close() {
    if (!current_) {
        return;
    }
    current_->server->stop();
    closed_.push_back(std::move(current_));
}

void PortListener::Shutdown() {
    Close();
    for (const std::unique_ptr<Running>& running : closed_) {
        if (running->thread.joinable()) {
            running->thread.join();
        }
    }
    closed_.clear();
}

std::unique_ptr<PortListener::Running> PortListener::Launch(int port, std::string* error) {
    try {
        return LaunchOrThrow(port, error);
    } catch (const std::exception& e) {
        // No thread or memory for another listener; the half-made one closes with its owner.
        *error = std::string("cannot start a listener: ") + e.what();
        return nullptr;
    }
}

std::unique_ptr<PortListener::Running> PortListener::LaunchOrThrow(int port, std::string* error) {
    auto running = std::make_unique<Running>();
    running->server = MakeHttpServer(tls_, error);
    if (!running->server) return nullptr;
    httplib::Server& server = *running->server;
    const bool https = tls_ != nullptr;
    const Handler& handler = handler_;
    const auto serve = [https, &handler](const httplib::Request& request,
                                         httplib::Response& response, std::string body) {
        try {
            Answer(handler(ToLogged(request, std::move(body), https)), response);
        } catch (...) {
            Answer(HtmlStatusPage(500), response);
        }
    };
    server.new_task_queue = [] { return new httplib::ThreadPool(kServingThreads); };
    // The library's default adds SO_REUSEPORT, which would let a second simulator share the
    // port and take some of the connections. Re-listening after Close() needs SO_REUSEADDR only.
    auto listeningSocket = std::make_shared<int>(-1);
    server.set_socket_options([listeningSocket](int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        *listeningSocket = socket;
    });
    server.set_keep_alive_timeout(1);
    server.set_payload_max_length(kLargestBody);
    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        HoldMultipartContentType(request);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto withBody = [serve](const httplib::Request& request, httplib::Response& response,
                                  const httplib::ContentReader& reader) {
        std::string body;
        reader([&body](const char* data, size_t length) {
            body.append(data, length);
            return true;
        });
        serve(request, response, std::move(body));
    };
    const auto withoutReader = [serve](const httplib::Request& request,
                                       httplib::Response& response) {
        serve(request, response, request.body);
    };
    server.Get(".*", withoutReader);
    server.Post(".*", httplib::Server::HandlerWithContentReader(withBody));
    server.Put(".*", httplib::Server::HandlerWithContentReader(withBody));
    server.Patch(".*", httplib::Server::HandlerWithContentReader(withBody));
    server.Delete(".*", httplib::Server::HandlerWithContentReader(withBody));
    server.Options(".*", withoutReader);
    // Errors the HTTP layer makes itself (bad request lines, and so on) get a titled page too.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            Answer(HtmlStatusPage(response.status), response);
            return httplib::Server::HandlerResponse::Handled;
        }));

    int bound = -1;
    if (port == 0) {
        bound = server.bind_to_any_port(address_);
    } else if (server.bind_to_port(address_, port)) {
        bound = port;
    }
    if (bound <= 0) {
        *error = "cannot listen on " + address_ + " port " + std::to_string(port);
        return nullptr;
    }
    // The library listens with a backlog of 5; a burst of clients beyond that would see their
    // connections dropped and retried a second later. Listening again only resizes the queue.
    ::listen(*listeningSocket, SOMAXCONN);
    Running* state = running.get();
    running->thread = std::thread([state] {
        BlockBrokenPipeSignal();
        state->server->listen_after_bind();
        state->finished = true;
    });
    const auto limit = std::chrono::steady_clock::now() + kStartLimit;
    while (!server.is_running() && !state->finished && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!server.is_running()) {
        server.stop();
        running->thread.join();
        *error = "the listener on port " + std::to_string(bound) + " did not start";
        return nullptr;
    }
    port_ = bound;
    return running;
}

}  // namespace tandrel::sim

#if defined(__SANITIZE_THREAD__)
// cpp-httplib comes as a shared library built without ThreadSanitizer. Its function-local
// statics (the set of request methods, for one) are initialised on first use behind a guard
// check that the sanitizer cannot see, so the first concurrent requests look like a race.
// Weak, so that a program with suppressions of its own keeps them.
extern "C" __attribute__((weak)) const char* __tsan_default_suppressions() {
    return "called_from_lib:libcpp-httplib.so\n";
}
#endif
