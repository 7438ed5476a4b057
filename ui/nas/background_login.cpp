/*
 * Runs one reconnect at a time on a worker thread. The worker posts its end back as a queued call,
 * which clears running_ and emits finished() on this object's thread.
 */
#include "ui/nas/background_login.h"

#include "api/session/nas_session.h"
#include "api/transport/transfer_cancel.h"

namespace tandrel {

CBackgroundLogin::CBackgroundLogin(NasSession& session, QObject* parent)
    : QObject(parent), session_(session) {}

CBackgroundLogin::~CBackgroundLogin() {
    End();
}

bool CBackgroundLogin::Start() {
    if (running_) return false;
    // The last worker may have ended without being joined, and assigning to a std::thread that is
    // still joinable ends the program.
    Join();
    running_ = true;
    cancel_ = std::make_shared<TransferCancel>();
    worker_ = std::thread([this, cancel = cancel_] {
        session_.RunReconnect(cancel, false);
        // Dropped with this object; its destructor has joined the thread by then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                running_ = false;
                emit finished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void CBackgroundLogin::Cancel() {
    if (running_ && cancel_) cancel_->Cancel();
}

void CBackgroundLogin::End() {
    if (cancel_) cancel_->Cancel();
    Join();
    running_ = false;
}

void CBackgroundLogin::Join() {
    if (worker_.joinable()) worker_.join();
}

}  // namespace tandrel
