#include "ui/nas/wait_nas_response_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "api/session/nas_session.h"
#include "api/transport/transfer_cancel.h"
#include "core/strings/string_table.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextWaitingForNas = 9030;
constexpr int kTextWaitingForSearchStart = 9031;
constexpr int kTextWaitingForSearchRemoval = 9032;
constexpr int kTickMs = 100;
constexpr int kStep = 5;
constexpr int kBarEnd = 100;

int LineText(int mode) {
    switch (mode) {
        case CWaitNASResponseDlg::kSearchWait:
            return kTextWaitingForSearchStart;
        case CWaitNASResponseDlg::kSearchWaitAgain:
            return kTextWaitingForSearchRemoval;
        default:
            return kTextWaitingForNas;
    }
}

}  // namespace

int CWaitNASResponseDlg::pollCount_ = 0;
int CWaitNASResponseDlg::openCount_ = 0;

CWaitNASResponseDlg::CWaitNASResponseDlg(NasSession& session, int mode, const QString& text,
                                         QWidget* parent)
    : CBaseDlg(parent),
      session_(session),
      mode_(mode),
      text_(text),
      keyword_(text.toStdU16String()) {
    pollCount_ = 0;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromStdU16String(LoadText(common_text::kProcessing)) +
                   QStringLiteral(" ( ") + text_ + QStringLiteral(" )"));

    auto* layout = new QVBoxLayout(this);
    // Sized to what the wrapped line needs; a top-level window would not follow its height.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    label_ = new QLabel(QString::fromStdU16String(LoadText(LineText(mode_), keyword_)), this);
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    layout->addWidget(label_);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, kBarEnd);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    layout->addWidget(bar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton(UiText(common_text::kCancel), this);
    cancel_->setDefault(true);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    SetCancelButton(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &CWaitNASResponseDlg::reject);

    timer_ = new QTimer(this);
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, &CWaitNASResponseDlg::OnTick);
    pollTimer_ = new QTimer(this);
    connect(pollTimer_, &QTimer::timeout, this, &CWaitNASResponseDlg::OnPoll);
}

CWaitNASResponseDlg::~CWaitNASResponseDlg() {
    if (loginCancel_) loginCancel_->Cancel();
    if (worker_.joinable()) worker_.join();
}

int CWaitNASResponseDlg::exec() {
    ++openCount_;
    StartWork();
    timer_->start();
    const int result = CBaseDlg::exec();
    --openCount_;
    timer_->stop();
    pollTimer_->stop();
    // After a Cancel the exchange has been woken and ends at once; the window is gone already.
    if (worker_.joinable()) worker_.join();
    return result;
}

void CWaitNASResponseDlg::StartWork() {
    done_.store(false);
    switch (mode_) {
        case kLogin:
            loginCancel_ = std::make_shared<TransferCancel>();
            // Messages go through the session's sink, which carries them to the UI thread.
            worker_ = std::thread([this, cancel = loginCancel_] {
                session_.RunLogin(cancel, true);
                Done();
            });
            break;
        case kSearchWait:
        case kSearchWaitAgain:
            // The search list is the session's, filled by the pane's polls of the index: looking
            // at it takes no request.
            pollTimer_->start(pollInterval_);
            break;
        default:
            Done();  // nothing to wait for
            break;
    }
}

void CWaitNASResponseDlg::OnPoll() {
    if (closing_) return;
    ++pollCount_;
    if (!SearchWaitOver() && pollCount_ < kMostPolls) return;
    pollTimer_->stop();
    Done();
}

bool CWaitNASResponseDlg::SearchWaitOver() const {
    return session_.records().search().Read([this](const SearchState& state) {
        const SearchEntry* entry = state.Find(keyword_);
        // A new search is worth showing once the NAS lists it: its results come in while it
        // runs. After a removal the wait is over once the search is gone.
        return mode_ == kSearchWaitAgain ? entry == nullptr : entry != nullptr;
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
    closing_ = true;
    timer_->stop();
    accept();
}

void CWaitNASResponseDlg::reject() {
    if (closing_) return;
    closing_ = true;
    timer_->stop();
    pollTimer_->stop();
    // The login ends with the woken transfer, as its own failure: no message, the status as it
    // was. A search goes on on the NAS; the pane keeps polling its index.
    if (loginCancel_) loginCancel_->Cancel();
    CBaseDlg::reject();
}

}  // namespace tandrel
