/*
 * Runs a screenshot or a benchmark of the main window, chosen by environment variables, and then
 * ends the application. InstallRunProbes creates one probe owned by the window; its
 * application-wide event filter queues a scan for Downloads panels, and each panel found reports
 * its applied lists to OnListApplied. That method arms the screenshot and drives the benchmark,
 * which takes its baseline at the first full list and prints the difference N lists later. With
 * both switched on, the benchmark decides when to quit.
 */
#include "ui/tools/run_probes.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

#include "platform/process/process_figures.h"
#include "ui/details/speed_page.h"
#include "ui/details/torrent_info_sheet.h"
#include "ui/downloads/t_list_ctrl.h"
#include "ui/downloads/torrent_opt_dlg.h"

namespace tandrel {
namespace {

platform::ProcessFigures Now() {
    platform::ProcessFigures figures;
    platform::ReadProcessFigures(&figures);
    return figures;
}

// CPU time of the calling thread: the probe runs on the UI thread.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Megabytes(std::uint64_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

class RunProbe : public QObject {
  public:
    RunProbe(QWidget* window, QString captureFile, int benchPolls, int fullRows, bool speedTab)
        : QObject(window),
          window_(window),
          captureFile_(std::move(captureFile)),
          benchPolls_(benchPolls),
          fullRows_(fullRows),
          speedTab_(speedTab) {
        // Pages and their panels appear after start-up. A panel asks for its list as soon as its
        // page has logged in, so it is looked for right after any widget gains a child (queued:
        // the child is still being built), never a poll interval later.
        qApp->installEventFilter(this);
        // The fallback for a run in which no list with rows arrives; a wait that is unset, not a
        // number or not positive becomes 20 seconds.
        if (!captureFile_.isEmpty()) {
            const int waitMs = qEnvironmentVariableIntValue("TANDREL_CAPTURE_WAIT_MS");
            QTimer::singleShot(waitMs > 0 ? waitMs : 20000, this, &RunProbe::Capture);
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A page under construction adds many children; the flag folds them into one queued scan.
        // FindPanels clears it first, so a child added during the scan queues another.
        if (event->type() == QEvent::ChildAdded && !scanQueued_) {
            scanQueued_ = true;
            QMetaObject::invokeMethod(this, &RunProbe::FindPanels, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void FindPanels() {
        scanQueued_ = false;
        if (speedTab_) ShowSpeedTabs();
        for (CTorrentOptDlg* panel : window_->findChildren<CTorrentOptDlg*>()) {
            // Every scan finds the earlier panels again. A second connection would count each of
            // their lists twice and end the benchmark early.
            if (watched_.contains(panel)) continue;
            watched_.insert(panel);
            connect(panel, &CTorrentOptDlg::taskListApplied, this, [this, panel] {
                const QAbstractItemModel* model =
                    panel->taskList() ? panel->taskList()->model() : nullptr;
                OnListApplied(model ? model->rowCount() : 0);
            });
        }
    }

    // The benchmark of a shown Speed tab: each page's details sheet turned to it.
    void ShowSpeedTabs() {
        for (CTorrentInfoSheet* sheet : window_->findChildren<CTorrentInfoSheet*>()) {
            for (int i = 0; i < sheet->PageCount(); ++i) {
                // Scans repeat, so a sheet already on its Speed page is left alone.
                if (sheet->Page(i) == sheet->speedPage() && sheet->ActivePage() != sheet->Page(i))
                    sheet->SetActivePage(i);
            }
        }
    }

    void OnListApplied(int rows) {
        if (!captureFile_.isEmpty() && rows > 0 && !captureArmed_) {
            // One more moment for the rows to be painted.
            captureArmed_ = true;
            QTimer::singleShot(800, this, &RunProbe::Capture);
        }
        if (benchPolls_ <= 0) return;
        // The first full list only sets the baseline and is not counted: with three polls asked
        // for, the third list after it prints the result. Smaller lists before it are ignored,
        // later ones count whatever their size.
        if (!full_) {
            if (rows < fullRows_) return;
            full_ = true;
            start_ = Now();
            startUiCpu_ = ThreadCpuSeconds();
            // Every page is up by now; the probe must not weigh on the figures.
            qApp->removeEventFilter(this);
            std::printf("bench first-full-list-seconds=%.3f rows=%d\n", start_.secondsSinceStart,
                        rows);
            std::fflush(stdout);
            return;
        }
        if (++polls_ < benchPolls_) return;
        const platform::ProcessFigures end = Now();
        // Differences from the baseline leave start-up out. Over 120 seconds of wall time, 3 CPU
        // seconds print as 1.5 per minute, and 1.2 seconds on the UI thread as 1 percent busy.
        const double wall = end.secondsSinceStart - start_.secondsSinceStart;
        const double cpu = end.cpuSeconds - start_.cpuSeconds;
        const double uiCpu = ThreadCpuSeconds() - startUiCpu_;
        std::printf(
            "bench polls=%d wall-seconds=%.1f cpu-seconds=%.3f cpu-seconds-per-minute=%.3f "
            "rss-mb=%.1f peak-rss-mb=%.1f ui-thread-busy-percent=%.2f\n",
            polls_, wall, cpu, wall > 0 ? cpu * 60.0 / wall : 0.0, Megabytes(end.residentBytes),
            Megabytes(end.peakResidentBytes), wall > 0 ? uiCpu * 100.0 / wall : 0.0);
        std::fflush(stdout);
        // Lists that still arrive before the event loop ends now return early instead of printing
        // again.
        benchPolls_ = 0;
        Quit();
    }

    void Capture() {
        if (captureFile_.isEmpty()) return;
        // The fallback timer and the one armed by a list can both fire. Clearing the name first
        // makes the later call return without a second screenshot.
        const QString file = captureFile_;
        captureFile_.clear();
        const bool saved = window_->grab().save(file, "PNG");
        std::printf(
            saved ? "screenshot written to %s\n" : "screenshot could not be written to %s\n",
            qPrintable(file));
        std::fflush(stdout);
        if (benchPolls_ <= 0) Quit();
    }

    void Quit() {
        // Past the close confirmation: the probe's run simply ends.
        QCoreApplication::exit(0);
    }

    QPointer<QWidget> window_;
    QString captureFile_;
    int benchPolls_;
    int fullRows_;
    bool speedTab_;
    bool captureArmed_ = false;
    bool full_ = false;
    int polls_ = 0;
    platform::ProcessFigures start_;
    double startUiCpu_ = 0;
    bool scanQueued_ = false;
    QSet<QObject*> watched_;
};

}  // namespace

bool InstallRunProbes(QWidget* mainWindow) {
    if (!mainWindow) return false;
    const QString capture = qEnvironmentVariable("TANDREL_CAPTURE");
    const int polls = qEnvironmentVariableIntValue("TANDREL_BENCH_POLLS");
    // The row count and the Speed tab switch only refine a benchmark or a capture; on their own
    // they install nothing.
    if (capture.isEmpty() && polls <= 0) return false;
    const int rows = qEnvironmentVariableIntValue("TANDREL_BENCH_ROWS");
    const bool speedTab = qEnvironmentVariableIntValue("TANDREL_BENCH_SPEED_TAB") == 1;
    // The window deletes the probe as its child. At least one row is required, so an empty list
    // never starts the benchmark.
    new RunProbe(mainWindow, capture, polls, rows > 0 ? rows : 1, speedTab);
    return true;
}

}  // namespace tandrel
