#include "ui/nas/reconnect_countdown.h"

#include <QTimer>
#include <algorithm>

namespace tandrel {
namespace {

using std::chrono::milliseconds;
constexpr milliseconds kSecond{1000};

}  // namespace

CReconnectCountdown::CReconnectCountdown(QObject* parent)
    : QObject(parent), now_([] { return Clock::now(); }), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &CReconnectCountdown::Tick);
}

void CReconnectCountdown::Arm() {
    if (armed_) return;
    const Clock::time_point now = now_();
    dueAt_ = now + schedule_.Next(now);
    armed_ = true;
    shown_ = -1;
    Tick();
}

void CReconnectCountdown::Stop() {
    armed_ = false;
    timer_->stop();
}

void CReconnectCountdown::Connected() {
    Stop();
    schedule_.Connected(now_());
}

int CReconnectCountdown::secondsLeft() const {
    if (!armed_) return 0;
    const auto left = std::chrono::ceil<milliseconds>(dueAt_ - now_());
    if (left <= milliseconds::zero()) return 0;
    return static_cast<int>((left.count() + kSecond.count() - 1) / kSecond.count());
}

void CReconnectCountdown::Tick() {
    if (!armed_) return;
    if (now_() >= dueAt_) {
        armed_ = false;
        timer_->stop();
        emit due();
        return;
    }
    const int seconds = secondsLeft();
    if (seconds != shown_) {
        shown_ = seconds;
        emit secondsLeftChanged(seconds);
    }
    WakeAtNextChange();
}

void CReconnectCountdown::WakeAtNextChange() {
    // The count changes when the time left crosses a whole second; the last step ends at due.
    const auto left = std::chrono::ceil<milliseconds>(dueAt_ - now_());
    milliseconds untilChange = left % kSecond;
    if (untilChange <= milliseconds::zero()) untilChange = kSecond;
    timer_->start(static_cast<int>(std::min(untilChange, left).count()));
}

}  // namespace tandrel
