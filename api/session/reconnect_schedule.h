#pragma once
// When a page tries the login again by itself after its NAS stopped answering: 5 s, 15 s, 30 s,
// then every 60 s, and which outages are worth trying at all.

#include <chrono>
#include <cstddef>
#include <vector>

#include "api/session/connection_status.h"

namespace tandrel {

class ReconnectSchedule {
  public:
    using Clock = std::chrono::steady_clock;
    using Wait = std::chrono::milliseconds;

    static std::vector<Wait> DefaultWaits();
    // A link that held this long before it was lost starts the waits from the first again; one
    // that fell again at once goes on where it was, so a NAS that takes the login and then fails
    // every poll is not asked every 5 s.
    static constexpr Wait kSteadyLink{std::chrono::seconds(60)};

    // `waits` empty: the default waits. The last wait repeats.
    explicit ReconnectSchedule(std::vector<Wait> waits = DefaultWaits(), Wait steady = kSteadyLink);

    // The wait before the next try of this outage. The first call after Connected() begins a new
    // outage.
    Wait Next(Clock::time_point now);
    // The NAS is connected again.
    void Connected(Clock::time_point now);

    // Tries planned in the current outage.
    std::size_t step() const { return step_; }

  private:
    std::vector<Wait> waits_;
    Wait steady_;
    std::size_t step_ = 0;
    bool connected_ = false;
    Clock::time_point connectedAt_{};
};

// A status a NAS can leave by itself (switched off, restarting, busy, its web server up before
// the download application): worth trying again without the user. A refused login or account,
// a certificate to decide on and a reply the client cannot read wait for the user.
bool ComesBackByItself(ConnectionStatus status);

}  // namespace tandrel
