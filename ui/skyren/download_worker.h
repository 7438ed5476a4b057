#pragma once
// The worker thread of the check and download windows: a pause, the download, a pause, then
// "done". Progress reaches the window as a percentage through queued signals; Stop ends the
// download (and a pause) at once.

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "updater/update_check.h"

namespace tandrel::skyren {

class DownloadWorker : public QObject {
    Q_OBJECT

  public:
    // Runs on the worker thread; reports through the progress function it is given.
    using Job = std::function<void(const std::shared_ptr<TransferCancel>& cancel,
                                   const updater::ProgressFn& progress)>;

    explicit DownloadWorker(QObject* parent = nullptr);
    ~DownloadWorker() override;  // stops and waits

    void Start(Job job, std::chrono::milliseconds pause);
    void Stop();
    // Waits for the thread; after it, whatever the job wrote may be read.
    void Wait();
    bool running() const { return thread_.joinable(); }

  signals:
    void progress(int percent);  // 0..100
    void done();

  private:
    bool Pause(std::chrono::milliseconds pause);
    void Report(int percent);

    std::thread thread_;
    std::shared_ptr<TransferCancel> cancel_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

// The bar's value for a progress report: received × 100 / expected; -1 (no change) when the
// length is unknown.
int ProgressPercent(long long received, long long expected);

}  // namespace tandrel::skyren
