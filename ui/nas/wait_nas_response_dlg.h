#pragma once
// The modal progress window that runs a login (or waits for a search) on a worker thread while a
// marquee bar moves. The user cannot close it; it always ends with OK and callers read the
// outcome from the session.

#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

#include "ui/toolkit/base_dlg.h"

class QProgressBar;
class QTimer;

namespace tandrel {

class NasSession;

class CWaitNASResponseDlg : public CBaseDlg {
    Q_OBJECT

  public:
    enum Mode { kLogin = 1, kSearchWait = 20, kSearchWaitAgain = 23 };

    // How often and how many times a search wait looks at the session's search list: after
    // starting a search until it has finished, after removing one until it is gone.
    static constexpr std::chrono::milliseconds kPollInterval{1000};
    static constexpr int kMostPolls = 60;

    // `text`: the host (login) or the keyword (search waits), shown in the title.
    CWaitNASResponseDlg(NasSession& session, int mode, const QString& text,
                        QWidget* parent = nullptr);
    // Waits for a worker that is still running.
    ~CWaitNASResponseDlg() override;

    // Runs modally until the work is done; always QDialog::Accepted.
    int exec() override;

    // A shorter poll interval, so that tests of the poll budget need not take a minute. Set
    // before exec().
    void SetPollInterval(std::chrono::milliseconds interval) { pollInterval_ = interval; }
    // Looks at the search list so far, process-wide; every new window starts it again at 0.
    static int pollCount() { return pollCount_.load(); }

  public slots:
    // Only the window itself closes, once the work is done.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void StartWorker();
    void RunSearchWait();
    bool SearchFinished() const;
    void Done();  // worker thread
    void OnTick();
    void Finish();

    static std::atomic<int> pollCount_;

    NasSession& session_;
    int mode_;
    QString text_;
    std::u16string keyword_;
    std::chrono::milliseconds pollInterval_ = kPollInterval;
    QProgressBar* bar_ = nullptr;
    QTimer* timer_ = nullptr;
    std::thread worker_;
    std::atomic<bool> done_{false};
    bool closing_ = false;
};

}  // namespace tandrel
