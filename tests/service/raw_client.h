#pragma once
// A client of the service speaking the socket protocol by hand, so tests can also send what a
// well-behaved client never would.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "discovery/pipe/local_socket.h"
#include "discovery/pipe/pipe_messages.h"
#include "discovery/pipe/pipe_names.h"

namespace tandrel::service {

class RawClient {
  public:
    explicit RawClient(std::string runtimeDir) : dir_(std::move(runtimeDir)) {}
    ~RawClient() {
        if (notice_ >= 0) close(notice_);
        if (request_ >= 0) close(request_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool ConnectNotice() {
        notice_ = ConnectLocal(dir_ + "/" + kServiceWriteSocket, std::chrono::milliseconds(2000));
        return notice_ >= 0;
    }
    bool ConnectRead() {
        request_ = ConnectLocal(dir_ + "/" + kServiceReadSocket, std::chrono::milliseconds(2000));
        return request_ >= 0;
    }
    // Both connections with their link notices, as a client connects.
    bool Handshake() {
        if (!ConnectNotice()) return false;
        auto first = Read();
        if (!first || first->kind != NOTICE_LINK || first->code != LINK_WRITE_READY) return false;
        if (!ConnectRead()) return false;
        auto second = Read();
        return second && second->kind == NOTICE_LINK && second->code == LINK_READ_READY;
    }

    // The next notice; nothing after `timeout` or when the service closed the connection
    // (closed() tells which).
    std::optional<Notice> Read(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        pollfd p{notice_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
        uint8_t buf[kNoticeSize + 1];
        const ssize_t n = ReceiveOne(notice_, buf, sizeof buf);
        if (n <= 0) {
            closed_ = true;
            return std::nullopt;
        }
        Notice notice{};
        if (!DecodeNotice(buf, static_cast<size_t>(n), &notice)) return std::nullopt;
        return notice;
    }
    // Reads until a notice of `kind` (and `code`) arrives; false on time-out or close.
    bool ReadUntil(int32_t kind, int32_t code,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            auto notice = Read(left);
            if (!notice) return false;
            if (notice->kind == kind && notice->code == code) return true;
        }
    }
    // True once the service has closed the notice connection, within `timeout`.
    bool WaitClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!closed_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            Read(left);
        }
        return true;
    }
    bool closed() const { return closed_; }
    // True once the service has closed the read connection, within `timeout`.
    bool ReadConnectionClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        pollfd p{request_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
        uint8_t byte;
        return ReceiveOne(request_, &byte, 1) == 0;
    }

    // The client stops writing requests, as a link that closed its request socket.
    void EndRequests() { shutdown(request_, SHUT_WR); }

    static ClientMessage Message(int32_t type, int32_t clientId = getpid()) {
        ClientMessage m{};
        m.type = type;
        m.clientId = clientId;
        return m;
    }
    bool Send(const ClientMessage& message) {
        uint8_t bytes[kClientMessageSize];
        EncodeClientMessage(message, bytes);
        return SendBytes(bytes, sizeof bytes);
    }
    bool SendBytes(const void* data, size_t size) { return SendWhole(request_, data, size); }

  private:
    std::string dir_;
    int notice_ = -1;
    int request_ = -1;
    bool closed_ = false;
};

}  // namespace tandrel::service
