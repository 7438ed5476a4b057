#pragma once
// The requests of one window or pane, tied to its life. The scope is a child of its window:
// - a posted request reports to it, as a typed signal on the UI thread, and only while it is
//   open; closed or destroyed, it drops every notice still on its way, so no notice ever
//   reaches a window that is gone;
// - a synchronous request run through it says, after the wait, whether the window still exists,
//   so the caller returns before it touches anything of its own.

#include <QObject>
#include <memory>

#include "api/families/notifications.h"
#include "api/request/request_args.h"
#include "api/session/nas_session.h"

namespace tandrel {

class CompletionTarget;

// A synchronous request's outcome, and whether the scope's window was destroyed while it waited.
struct ScopedRun : RunResult {
    bool gone = false;
};

class RequestScope : public QObject {
    Q_OBJECT
    class Mailbox;

  public:
    // Whether the scope's window is still there (and open), for a caller after anything that runs
    // the event loop: a wait, a modal dialog, a message box. Taken before it; safe to read once
    // the window is gone.
    class Life {
      public:
        explicit operator bool() const;

      private:
        friend class RequestScope;
        explicit Life(std::shared_ptr<const Mailbox> mailbox) : mailbox_(std::move(mailbox)) {}
        std::shared_ptr<const Mailbox> mailbox_;
    };

    RequestScope(NasSession& session, QObject* window);
    ~RequestScope() override;  // closes

    // Posts a request that reports here.
    bool Post(RequestKind kind, const RequestArgs& args);
    // Runs a request while the window waits (see waiting-for-the-nas.md).
    ScopedRun Run(RequestKind kind, const RequestArgs& args, ReplyRecord* output,
                  bool showMessages);

    // No more notices: senders still waiting return. Called before the window waits for the
    // requests that report here (a closing page), and by the destructor.
    void Close();
    bool closed() const;
    Life life() const { return Life(mailbox_); }

    // Where requests posted by someone else for this window report (the Downloads panel posts
    // the details' fetches).
    std::shared_ptr<CompletionTarget> target() const;

  signals:
    void taskListReady(TaskListChange change);
    void detailsReady(bool firstFill);
    void feedsReady(FeedListChange change);
    void searchIndexChanged(SearchIndexChange change);
    void searchResultsReady();

  private:
    void Deliver(const ReplyNotice& notice);

    NasSession& session_;
    std::shared_ptr<Mailbox> mailbox_;
};

}  // namespace tandrel
