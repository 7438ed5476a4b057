#pragma once
// The modal progress window of a login (on a worker thread) and of the waits after starting or
// removing a search: a line naming the NAS or the keyword, a moving bar and Cancel. It ends with
// OK once the work is done, callers read the outcome from the session; Cancel, Escape and the
// title bar's close end it at once with Cancel.

#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "ui/toolkit/base_dlg.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tandrel {

class NasSession;
class TransferCancel;

class CWaitNASResponseDlg : public CBaseDlg {
    Q_OBJECT

  public:
    enum Mode { kLogin = 1, kSearchWait = 20, kSearchWaitAgain = 23 };

    // How often and how many times a search wait looks at the session's search list: after
    // starting a search until the NAS lists it, after removing one until it is gone.
    static constexpr std::chrono::milliseconds kPollInterval{200};
    static constexpr int kMostPolls = 300;

    // `text`: the host (login) or the keyword (search waits), shown in the line and the title.
    CWaitNASResponseDlg(NasSession& session, int mode, const QString& text,
                        QWidget* parent = nullptr);
    // Waits for a worker that is still running (after a Cancel it ends at once).
    ~CWaitNASResponseDlg() override;

    // Runs modally until the work is done (Accepted) or the user gave up (Rejected).
    int exec() override;

    // A shorter poll interval, so that tests of the poll budget need not take a minute. Set
    // before exec().
    void SetPollInterval(std::chrono::milliseconds interval) { pollInterval_ = interval; }
    // Looks at the search list so far; every new window starts it again at 0.
    static int pollCount() { return pollCount_; }
    // Windows of this kind running now: the user waits, pages try nothing by themselves.
    static int openCount() { return openCount_; }

    QLabel* textLabel() const { return label_; }
    QPushButton* cancelButton() const { return cancel_; }

  public slots:
    // Cancel, Escape and the title bar's close: a login is given up, a search wait just ends.
    void reject() override;

  private:
    void StartWork();
    void OnPoll();
    bool SearchWaitOver() const;
    void Done();  // worker thread
    void OnTick();
    void Finish();

    static int pollCount_;
    static int openCount_;

    NasSession& session_;
    int mode_;
    QString text_;
    std::u16string keyword_;
    std::chrono::milliseconds pollInterval_ = kPollInterval;
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* timer_ = nullptr;
    QTimer* pollTimer_ = nullptr;
    // Shared with the login's transfers, which it ends from the UI thread.
    std::shared_ptr<TransferCancel> loginCancel_;
    std::thread worker_;
    std::atomic<bool> done_{false};
    bool closing_ = false;
};

}  // namespace tandrel
