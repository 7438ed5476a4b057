#pragma once
// The wait of a NAS page before it tries the login again by itself: the schedule's next wait,
// counted down in whole seconds for the page's "Reconnecting in N s", and due() at its end.
// Time comes from an injected clock, so tests step through it without waiting.

#include <QObject>
#include <chrono>
#include <functional>

#include "api/session/reconnect_schedule.h"

class QTimer;

namespace tandrel {

class CReconnectCountdown : public QObject {
    Q_OBJECT

  public:
    using Clock = ReconnectSchedule::Clock;
    using Now = std::function<Clock::time_point()>;

    explicit CReconnectCountdown(QObject* parent = nullptr);

    // Set before the first outage (tests: shorter waits, a clock of their own).
    void SetSchedule(ReconnectSchedule schedule) { schedule_ = std::move(schedule); }
    void SetClock(Now now) { now_ = std::move(now); }

    // Starts the schedule's next wait; nothing when one runs.
    void Arm();
    void Stop();
    // The NAS is connected: the next outage may start the waits from the first.
    void Connected();

    bool armed() const { return armed_; }
    // Whole seconds left, rounded up; 0 when not armed.
    int secondsLeft() const;
    const ReconnectSchedule& schedule() const { return schedule_; }

    // Looks at the clock: a new count, or due(). The countdown's timer calls it; tests that move
    // their clock call it themselves.
    void Tick();

  signals:
    void secondsLeftChanged(int seconds);
    void due();

  private:
    void WakeAtNextChange();

    ReconnectSchedule schedule_;
    Now now_;
    QTimer* timer_ = nullptr;
    Clock::time_point dueAt_{};
    bool armed_ = false;
    int shown_ = -1;
};

}  // namespace tandrel
