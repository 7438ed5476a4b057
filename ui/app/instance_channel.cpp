/*
 * Carries one-line requests between processes over a local socket. The server gives each
 * connection an idle timer and turns complete, known lines into signals; an unknown line drops the
 * peer. The client connects with retries, sends a line and, for the probe, waits for the same line
 * to come back. Connect must have succeeded before a request can be sent.
 */
#include "ui/app/instance_channel.h"

#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include "ui/toolkit/trace.h"

namespace tandrel {
namespace {

// A request is a short line; anything longer is not one of ours.
constexpr qint64 kMaxLine = 64;
// A peer that connects and says nothing is dropped after this long.
constexpr int kIdleMs = 5000;

}  // namespace

InstanceServer::InstanceServer(QObject* parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::OnConnection);
}

bool InstanceServer::Listen(const QString& path, QString* error) {
    // On Unix a leftover socket file makes listen fail because the address is in use.
    QLocalServer::removeServer(path);
    if (server_.listen(path)) return true;
    if (error) *error = server_.errorString();
    return false;
}

QString InstanceServer::path() const {
    return server_.fullServerName();
}

void InstanceServer::OnConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A child of the socket, so it goes when the socket does. It restarts after each line
        // read, so a peer that completes no line for 5 seconds is dropped.
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QLocalSocket::abort);
        idle->start(kIdleMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, idle] {
            // One readyRead may bring several lines or half a line; an unfinished line stays
            // buffered for the next signal.
            while (socket->canReadLine()) {
                QByteArray line = socket->readLine(kMaxLine + 1).trimmed();
                idle->start(kIdleMs);
                if (line == kProbeRequest) {
                    qCDebug(lcTrace, "[Instance] probe");
                    socket->write(kProbeRequest);
                    socket->write("\n");
                    socket->flush();
                    emit probed();
                } else if (line == kResumeRequest) {
                    qCDebug(lcTrace, "[Instance] resume");
                    emit resumeRequested();
                } else if (line == kCloseRequest) {
                    qCDebug(lcTrace, "[Instance] close");
                    emit closeRequested();
                } else {
                    socket->abort();
                    return;
                }
            }
            // What is left has no line end yet. Past 64 bytes it can no longer become a valid
            // request, so the buffer is not left to grow.
            if (socket->bytesAvailable() > kMaxLine) socket->abort();
        });
    }
}

bool InstanceClient::Connect(const QString& path, int connectMs) {
    owned_ = std::make_unique<QLocalSocket>();
    socket_ = owned_.get();
    const int step = 50;
    // With connectMs 2000 there are up to 41 attempts with 40 pauses of 50 ms between them; with 0
    // there is still one attempt.
    for (int waited = 0;; waited += step) {
        socket_->connectToServer(path);
        if (socket_->waitForConnected(step)) return true;
        socket_->abort();
        if (waited >= connectMs) return false;
        QThread::msleep(step);
    }
}

bool InstanceClient::Send(const char* request) {
    if (!socket_ || socket_->state() != QLocalSocket::ConnectedState) return false;
    socket_->write(request);
    socket_->write("\n");
    return socket_->waitForBytesWritten(500);
}

bool InstanceClient::Probe(int answerMs) {
    if (!Send(kProbeRequest)) return false;
    while (!socket_->canReadLine()) {
        // The wait starts anew when bytes arrive without a line end; the size limit stops an
        // answer that never finishes its line.
        if (socket_->bytesAvailable() > kMaxLine || !socket_->waitForReadyRead(answerMs)) {
            return false;
        }
    }
    return socket_->readLine(kMaxLine + 1).trimmed() == kProbeRequest;
}

bool InstanceClient::SendResume() {
    return Send(kResumeRequest);
}

bool InstanceClient::SendClose() {
    return Send(kCloseRequest);
}

}  // namespace tandrel
