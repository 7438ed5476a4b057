/*
 * Two sources drive the polling: the pane's Show and Hide events switch the timer, and its
 * timeouts run `tick_`, which eventFilter also calls directly.
 */
#include "ui/toolkit/shown_poll.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tandrel {

ShownPoll::ShownPoll(QWidget* pane, QTimer& timer, std::function<void()> tick)
    : QObject(pane), timer_(&timer), tick_(std::move(tick)) {
    QObject::connect(&timer, &QTimer::timeout, this, [this] { tick_(); });
    pane->installEventFilter(this);
}

void ShownPoll::Stop() {
    stopped_ = true;
    if (timer_) timer_->stop();
}

bool ShownPoll::eventFilter(QObject* watched, QEvent* event) {
    if (!timer_) return QObject::eventFilter(watched, event);
    // The isActive() test keeps a repeated Show from restarting the interval, and `stopped_` keeps
    // a later Show from undoing Stop().
    if (event->type() == QEvent::Show && !stopped_ && !timer_->isActive()) {
        timer_->start();
        tick_();
    } else if (event->type() == QEvent::Hide) {
        timer_->stop();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tandrel
