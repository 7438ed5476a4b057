#pragma once
// The small progress window of the several-torrent flow: one worker thread runs the job's
// requests while the window shows how many steps are done. It closes by itself once the worker
// has finished; the user cannot close it.

#include <QDialog>
#include <QTimer>
#include <atomic>
#include <thread>

#include "api/upload/upload_job.h"

class QProgressBar;

namespace tandrel {

class CUpWaitDialog : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kTickMs = 100;

    // The job's NAS is looked up here, on the UI thread; the worker keeps to that session (the
    // modal window keeps its page from closing meanwhile).
    CUpWaitDialog(UploadJob& job, UploadMode mode, QWidget* parent = nullptr);
    ~CUpWaitDialog() override;

    QProgressBar* progressBar() const { return bar_; }
    bool workerDone() const { return done_.load(); }

  public slots:
    void reject() override {}  // Escape does not end the work

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void StartWorker();
    void OnTick();

    UploadJob& job_;
    UploadMode mode_;
    NasSession* session_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QTimer timer_;
    std::thread worker_;
    std::atomic<bool> done_{false};
    bool started_ = false;
};

}  // namespace tandrel
