#include "ui/session/request_scope.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "api/session/session_hooks.h"

namespace tandrel {
namespace {

bool OnUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

// What requests hold: it outlives the scope, and it reaches the scope only on the UI thread and
// only while the scope is open. Queued through the application object, which outlives both, so
// no queued call ever names a destroyed scope.
class RequestScope::Mailbox : public CompletionTarget {
  public:
    explicit Mailbox(RequestScope* scope) : scope_(scope) {}

    bool Exists() const override { return !closed_.load(); }

    void Post(const ReplyNotice& notice) override {
        if (!Exists()) return;
        if (OnUiThread()) {
            Deliver(notice);
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self = Self(), notice] { self->Deliver(notice); },
            Qt::QueuedConnection);
    }

    void Send(const ReplyNotice& notice) override {
        if (!Exists()) return;
        if (OnUiThread()) {
            Deliver(notice);
            return;
        }
        auto handled = std::make_shared<bool>(false);
        std::shared_ptr<Mailbox> self = Self();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, handled, notice] {
                self->Deliver(notice);
                {
                    std::lock_guard lock(self->mutex_);
                    *handled = true;
                }
                self->wake_.notify_all();
            },
            Qt::QueuedConnection);
        // Ends once handled, or once the scope closes: a UI thread that waits for this request
        // (a closing page) closes the scope first, so the two never wait for each other.
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return *handled || closed_.load(); });
    }

    void Close() {
        {
            std::lock_guard lock(mutex_);
            closed_.store(true);
        }
        wake_.notify_all();
    }

    void SetSelf(const std::shared_ptr<Mailbox>& self) { self_ = self; }

  private:
    std::shared_ptr<Mailbox> Self() const { return self_.lock(); }

    // UI thread only: the scope is destroyed there too, so it cannot go between the two checks.
    void Deliver(const ReplyNotice& notice) {
        if (closed_.load() || !scope_) return;
        scope_->Deliver(notice);
    }

    QPointer<RequestScope> scope_;
    std::weak_ptr<Mailbox> self_;
    std::atomic<bool> closed_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
};

RequestScope::RequestScope(NasSession& session, QObject* window)
    : QObject(window), session_(session), mailbox_(std::make_shared<Mailbox>(this)) {
    mailbox_->SetSelf(mailbox_);
}

RequestScope::~RequestScope() {
    Close();
}

bool RequestScope::Post(RequestKind kind, const RequestArgs& args) {
    return !closed() && session_.PostRequest(kind, args, mailbox_);
}

ScopedRun RequestScope::Run(RequestKind kind, const RequestArgs& args, ReplyRecord* output,
                            bool showMessages) {
    // The wait keeps the event loop running: the window, and this scope with it, may go.
    const Life alive = life();
    NasSession& session = session_;
    ScopedRun run;
    static_cast<RunResult&>(run) = session.RunRequest(kind, args, output, showMessages);
    run.gone = !alive;
    return run;
}

RequestScope::Life::operator bool() const {
    return mailbox_->Exists();
}

void RequestScope::Close() {
    mailbox_->Close();
}

bool RequestScope::closed() const {
    return !mailbox_->Exists();
}

std::shared_ptr<CompletionTarget> RequestScope::target() const {
    return mailbox_;
}

void RequestScope::Deliver(const ReplyNotice& notice) {
    std::visit(
        [this](const auto& n) {
            using N = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<N, notice::TaskListReady>) {
                emit taskListReady(n.change);
            } else if constexpr (std::is_same_v<N, notice::DetailsReady>) {
                emit detailsReady(n.firstFill);
            } else if constexpr (std::is_same_v<N, notice::FeedsReady>) {
                emit feedsReady(n.change);
            } else if constexpr (std::is_same_v<N, notice::SearchIndexChanged>) {
                emit searchIndexChanged(n.change);
            } else {
                emit searchResultsReady();
            }
        },
        notice);
}

}  // namespace tandrel
