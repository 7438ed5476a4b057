#include "ui/nas/wait_nas_response_dlg.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "api/session/nas_session.h"
#include "core/strings/string_table.h"
#include "ui/toolkit/common_texts.h"

namespace tandrel {
namespace {

constexpr int kTickMs = 100;
constexpr int kStep = 5;
constexpr int kBarEnd = 100;

}  // namespace

std::atomic<int> CWaitNASResponseDlg::pollCount_{0};

CWaitNASResponseDlg::CWaitNASResponseDlg(NasSession& session, int mode, const QString& text,
                                         QWidget* parent)
    : CBaseDlg(parent),
      session_(session),
      mode_(mode),
      text_(text),
      keyword_(text.toStdU16String()) {
    pollCount_.store(0);
    // A title bar without the close button: the window ends by itself.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString::fromStdU16String(LoadText(common_text::kProcessing)) +
                   QStringLiteral(" ( ") + text_ + QStringLiteral(" )"));

    auto* layout = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, kBarEnd);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    layout->addWidget(bar_);

    timer_ = new QTimer(this);
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, &CWaitNASResponseDlg::OnTick);
}

CWaitNASResponseDlg::~CWaitNASResponseDlg() {
    if (worker_.joinable()) worker_.join();
}

int CWaitNASResponseDlg::exec() {
    StartWorker();
    timer_->start();
    CBaseDlg::exec();
    timer_->stop();
    if (worker_.joinable()) worker_.join();
    return QDialog::Accepted;
}

void CWaitNASResponseDlg::StartWorker() {
    done_.store(false);
    switch (mode_) {
        case kLogin:
            // Messages go through the session's sink, which carries them to the UI thread.
            worker_ = std::thread([this] {
                session_.RunRequest(RequestKind::Login, {}, nullptr, true);
                Done();
            });
            break;
        case kSearchWait:
        case kSearchWaitAgain:
            worker_ = std::thread([this] {
                RunSearchWait();
                Done();
            });
            break;
        default:
            done_.store(true);  // nothing to wait for
            break;
    }
}

void CWaitNASResponseDlg::RunSearchWait() {
    while (pollCount_.load() < kMostPolls) {
        std::this_thread::sleep_for(pollInterval_);
        pollCount_.fetch_add(1);
        if (SearchFinished()) return;
    }
}

bool CWaitNASResponseDlg::SearchFinished() const {
    return session_.records().search().Read([this](const SearchState& state) {
        const SearchEntry* entry = state.Find(keyword_);
        // After a removal the wait is over once the search is gone from the list; waiting for
        // it to be finished would always use the whole budget.
        if (mode_ == kSearchWaitAgain) return entry == nullptr;
        return entry != nullptr && entry->finished;
    });
}

void CWaitNASResponseDlg::Done() {
    done_.store(true);
    // The window ends now rather than at the bar's next step: whoever waits for the login (the
    // page's first task list) goes on at once. Dropped if the window is gone by then.
    QMetaObject::invokeMethod(this, &CWaitNASResponseDlg::Finish, Qt::QueuedConnection);
}

void CWaitNASResponseDlg::OnTick() {
    int position = bar_->value() + kStep;
    bar_->setValue(position > kBarEnd ? 0 : position);
    Finish();
}

void CWaitNASResponseDlg::Finish() {
    if (!done_.load() || closing_) return;
    timer_->stop();
    if (worker_.joinable()) worker_.join();
    closing_ = true;
    accept();
}

void CWaitNASResponseDlg::reject() {
    // Escape and the window manager's close end nothing while the work runs.
    if (closing_) CBaseDlg::reject();
}

void CWaitNASResponseDlg::closeEvent(QCloseEvent* event) {
    if (closing_) {
        CBaseDlg::closeEvent(event);
    } else {
        event->ignore();
    }
}

}  // namespace tandrel
