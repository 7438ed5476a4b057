#include "ui/tools/stall_probe.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace tandrel {
namespace {

constexpr int kTickMs = 5;
constexpr qint64 kReportedStallMs = 100;

// The rows of the first list inside a pane of class `paneClass`; -1 when there is none.
int RowsIn(const QWidget* window, const char* paneClass) {
    for (const QWidget* pane : window->findChildren<QWidget*>()) {
        if (!pane->inherits(paneClass)) continue;
        const auto* view = pane->findChild<QAbstractItemView*>();
        if (view && view->model()) return view->model()->rowCount();
    }
    return -1;
}

// A short timer on the UI thread: the time between two of its ticks, less the interval, is a
// time the thread did not come back to its event loop (nested loops of modal waits count as
// coming back).
class StallProbe : public QObject {
  public:
    StallProbe(QWidget* window, int seconds)
        : QObject(window), window_(window), endMs_(qint64{seconds} * 1000) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kTickMs);
        connect(&timer_, &QTimer::timeout, this, &StallProbe::Tick);
        clock_.start();
        timer_.start();
    }

  private:
    void Tick() {
        const qint64 now = clock_.elapsed();
        const qint64 stall = now - lastMs_ - kTickMs;
        lastMs_ = now;
        if (stall > longestMs_) {
            longestMs_ = stall;
            longestAtMs_ = now;
        }
        if (stall > kReportedStallMs) {
            ++reported_;
            std::printf("bench ui-stall ms=%lld at-seconds=%.1f\n", static_cast<long long>(stall),
                        static_cast<double>(now) / 1000.0);
            std::fflush(stdout);
        }
        if (now < endMs_) return;
        timer_.stop();
        const QWidget* window = window_.data();
        std::printf(
            "bench ui-stall-longest-ms=%lld at-seconds=%.1f stalls-over-100ms=%d "
            "task-rows=%d feed-rows=%d search-rows=%d\n",
            static_cast<long long>(std::max<qint64>(longestMs_, 0)),
            static_cast<double>(longestAtMs_) / 1000.0, reported_,
            window ? RowsIn(window, "tandrel::CTorrentOptDlg") : -1,
            window ? RowsIn(window, "tandrel::CRSSDlg") : -1,
            window ? RowsIn(window, "tandrel::CTorrentSearchDlg") : -1);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    QPointer<QWidget> window_;
    qint64 endMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastMs_ = 0;
    qint64 longestMs_ = 0;
    qint64 longestAtMs_ = 0;
    int reported_ = 0;
};

}  // namespace

bool InstallStallProbe(QWidget* mainWindow) {
    const int seconds = qEnvironmentVariableIntValue("TANDREL_STALL_SECONDS");
    if (!mainWindow || seconds <= 0) return false;
    new StallProbe(mainWindow, seconds);
    return true;
}

}  // namespace tandrel
