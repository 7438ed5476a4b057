#pragma once
// A NAS page's own try to get its NAS back, with no window: the session's login (or the
// re-check of Haulbay) on a thread of its own, finished() on the UI thread once it has ended.
// Messages are left to the page, which has said once already why its NAS is gone.

#include <QObject>
#include <memory>
#include <thread>

namespace tandrel {

class NasSession;
class TransferCancel;

class CBackgroundLogin : public QObject {
    Q_OBJECT

  public:
    explicit CBackgroundLogin(NasSession& session, QObject* parent = nullptr);
    // Gives up a try still running and waits for its thread, which returns at once then.
    ~CBackgroundLogin() override;

    // False when a try runs already.
    bool Start();
    // Ends the running try the way Cancel does in a waiting window: nothing more is sent, the
    // status is left as the try found it. finished() still comes.
    void Cancel();
    // Cancel, then wait for the thread (the page is closing).
    void End();
    bool running() const { return running_; }

  signals:
    void finished();

  private:
    void Join();

    NasSession& session_;
    std::shared_ptr<TransferCancel> cancel_;
    std::thread worker_;
    bool running_ = false;
};

}  // namespace tandrel
