// When a page tries its lost NAS again by itself, and for which outages.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "api/session/reconnect_schedule.h"

namespace tandrel {
namespace {

using std::chrono::seconds;
using Clock = ReconnectSchedule::Clock;

TEST(ReconnectScheduleTest, WaitsGrowThenRepeatAndStartAgainAfterALinkThatHeld) {
    // One step of a script: the NAS came back at `at` (connected), or the page asks for the
    // wait before its next try at `at` and expects `wait`.
    struct Step {
        bool connected;
        int at;  // seconds since the start
        int wait;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the first outage",
         {{false, 0, 5},
          {false, 5, 15},
          {false, 20, 30},
          {false, 50, 60},
          {false, 110, 60},
          {false, 170, 60}}},
        {"back after the second try, and it held",
         {{false, 0, 5}, {false, 5, 15}, {true, 20, 0}, {false, 80, 5}, {false, 85, 15}}},
        {"back, and lost again at once: the waits go on",
         {{false, 0, 5},
          {false, 5, 15},
          {false, 20, 30},
          {true, 50, 0},
          {false, 51, 60},
          {false, 111, 60}}},
        {"connected at the first login, lost a minute later",
         {{true, 0, 0}, {false, 60, 5}, {false, 65, 15}}},
        {"connected at the first login, lost at once",
         {{true, 0, 0}, {false, 1, 5}, {false, 6, 15}}},
        {"a second Connected in the same link keeps its start",
         {{false, 0, 5}, {true, 5, 0}, {true, 64, 0}, {false, 65, 5}}},
    };
    for (const Case& c : cases) {
        ReconnectSchedule schedule;
        const Clock::time_point start{};
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            const Clock::time_point at = start + seconds(step.at);
            if (step.connected) {
                schedule.Connected(at);
                continue;
            }
            EXPECT_EQ(schedule.Next(at), seconds(step.wait)) << c.name << ", step " << i;
        }
    }
}

TEST(ReconnectScheduleTest, InjectedWaitsAndTheirLastOneRepeats) {
    using std::chrono::milliseconds;
    ReconnectSchedule schedule({milliseconds(50), milliseconds(80)}, milliseconds(200));
    const Clock::time_point t{};
    EXPECT_EQ(schedule.Next(t), milliseconds(50));
    EXPECT_EQ(schedule.Next(t), milliseconds(80));
    EXPECT_EQ(schedule.Next(t), milliseconds(80));
    EXPECT_EQ(schedule.step(), 3u);
    schedule.Connected(t);
    EXPECT_EQ(schedule.Next(t + milliseconds(200)), milliseconds(50));
    EXPECT_EQ(ReconnectSchedule(std::vector<ReconnectSchedule::Wait>{}).Next(t), seconds(5));
}

TEST(ReconnectScheduleTest, OnlyOutagesANasLeavesByItselfAreTried) {
    using S = ConnectionStatus;
    const struct {
        S status;
        bool tried;
    } cases[] = {
        {S::Unreachable, true},
        {S::SessionLost, true},
        {S::AppMissing, true},  // a restarting NAS's web server is up before the application
        {S::ErrorPage, true},   // a NAS on its way up answers with error pages
        {S::TooSlow, true},
        {S::Connecting, true},
        {S::Connected, false},
        {S::LoginRefused, false},
        {S::NoRight, false},
        {S::CertificateUntrusted, false},
        {S::CertificateChanged, false},
        {S::CertificateStoreUnreadable, false},
        {S::ReplyUnreadable, false},
        {S::ReplyTooLarge, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComesBackByItself(c.status), c.tried) << static_cast<int>(c.status);
}

}  // namespace
}  // namespace tandrel
