/*
 * Hands out the waits between reconnect tries and sorts statuses into those worth retrying and
 * those left to the user. Next() walks the list, and Connected() notes when the link came up so
 * that the following Next() can tell whether to start over.
 */
#include "api/session/reconnect_schedule.h"

#include <utility>

namespace tandrel {

std::vector<ReconnectSchedule::Wait> ReconnectSchedule::DefaultWaits() {
    using std::chrono::seconds;
    return {seconds(5), seconds(15), seconds(30), seconds(60)};
}

ReconnectSchedule::ReconnectSchedule(std::vector<Wait> waits, Wait steady)
    : waits_(waits.empty() ? DefaultWaits() : std::move(waits)), steady_(steady) {}

ReconnectSchedule::Wait ReconnectSchedule::Next(Clock::time_point now) {
    if (connected_) {
        connected_ = false;
        // With the defaults, at step 2 a link lost after 10 s goes on with 30 s; one that held 60
        // s starts again at 5 s.
        if (now - connectedAt_ >= steady_) step_ = 0;
    }
    const Wait wait = waits_[step_ < waits_.size() ? step_ : waits_.size() - 1];
    ++step_;
    return wait;
}

void ReconnectSchedule::Connected(Clock::time_point now) {
    // Repeated calls keep the first time, so the link's age counts from when it came up.
    if (connected_) return;
    connected_ = true;
    connectedAt_ = now;
}

bool ComesBackByItself(ConnectionStatus status) {
    switch (status) {
        case ConnectionStatus::Connecting:
        case ConnectionStatus::Unreachable:
        case ConnectionStatus::AppMissing:
        case ConnectionStatus::SessionLost:
        case ConnectionStatus::ErrorPage:
        case ConnectionStatus::TooSlow:
            return true;
        case ConnectionStatus::Connected:
        case ConnectionStatus::LoginRefused:
        case ConnectionStatus::NoRight:
        case ConnectionStatus::CertificateUntrusted:
        case ConnectionStatus::CertificateChanged:
        case ConnectionStatus::CertificateStoreUnreadable:
        case ConnectionStatus::ReplyUnreadable:
        case ConnectionStatus::ReplyTooLarge:
            return false;
    }
    return false;
}

}  // namespace tandrel
