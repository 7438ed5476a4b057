/*
 * Runs an upload job on a worker thread while the UI thread shows its progress. The first show
 * event starts the thread and a 100 ms timer; the worker reports through the job's progress and
 * sets the atomic done_ last. The tick that sees done_ joins the thread and accepts the dialog.
 */
#include "ui/adding/up_wait_dialog.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

#include "api/session/nas_session.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

CUpWaitDialog::CUpWaitDialog(UploadJob& job, UploadMode mode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      job_(job),
      mode_(mode),
      session_(job.LookUpSession()) {
    setModal(true);
    const QString host =
        session_ ? QString::fromStdU16String(session_->connection().host) : QString();
    setWindowTitle(UiText(common_text::kProcessing) + QStringLiteral(" ( %1 )").arg(host));
    auto* layout = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    layout->addWidget(bar_);
    setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &CUpWaitDialog::OnTick);
}

CUpWaitDialog::~CUpWaitDialog() {
    // Never leave a worker behind that writes into the job.
    if (worker_.joinable()) worker_.join();
}

void CUpWaitDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, and assigning a new thread to a worker_ that is still
    // joinable would terminate the program.
    if (!started_) StartWorker();
}

void CUpWaitDialog::closeEvent(QCloseEvent* event) {
    // Only the finished worker ends the window.
    if (!done_.load()) event->ignore();
}

void CUpWaitDialog::StartWorker() {
    started_ = true;
    timer_.start();
    worker_ = std::thread([this] {
        job_.RunMode(mode_, session_);
        done_.store(true);
    });
}

void CUpWaitDialog::OnTick() {
    const UploadJob::Progress progress = job_.progress();
    // A total of 0 leaves the bar alone and avoids dividing by zero; 1 of 3 steps gives 100 / 3,
    // shown as 33.
    if (progress.total > 0) bar_->setValue(progress.done * 100 / progress.total);
    if (!done_.load()) return;
    timer_.stop();
    worker_.join();
    bar_->setValue(100);
    accept();
}

}  // namespace tandrel
