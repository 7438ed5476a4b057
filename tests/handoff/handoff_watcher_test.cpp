/*
 * Runs a real HandOffWatcher thread against a fake window and checks when it posts, waits and
 * stops. In each round the watcher consults the hooks; an empty buffer or a pause sends it into a
 * wait that a resume ends, while a busy or missing window only makes it try again after the
 * interval. The tests synchronise through WaitForRound and change the window's state from their
 * own thread.
 */
#include "core/handoff/handoff_watcher.h"

#include <gtest/gtest.h>

#include <atomic>

namespace tandrel {
namespace {

using namespace std::chrono_literals;

// A buffer of `pending` items; each post takes one, as the receiving window would.
struct FakeWindow {
    // These are atomic because the hooks read and change them on the watcher's thread while the
    // test does so on its own.
    std::atomic<int> pending{0};
    std::atomic<int> posts{0};
    std::atomic<bool> busy{false};
    std::atomic<bool> exists{true};

    // The lambdas capture this object, so it must outlive the watcher; the tests declare the
    // window first, which destroys it last.
    HandOffWatcher::Hooks Hooks() {
        return {
            [this] { return pending.load() == 0; },
            [this] { return busy.load(); },
            [this] { return exists.load(); },
            [this] {
                // The post is counted before the item is taken, so a test that sees pending reach
                // 0 also sees the final number of posts.
                ++posts;
                --pending;
            },
        };
    }
};

TEST(HandOffWatcherTest, WaitsWhileEmptyAndTakesItemsAfterAResume) {
    FakeWindow window;
    HandOffWatcher watcher(window.Hooks(), 1ms);
    watcher.Start();
    ASSERT_TRUE(watcher.WaitForRound([&] { return watcher.IsWaiting(); }));
    // Read only once the thread waits, so the number stays put until the resume.
    unsigned long rounds = watcher.rounds();

    window.pending = 3;
    // Nothing wakes the thread but a resume.
    EXPECT_TRUE(watcher.IsWaiting());
    EXPECT_EQ(watcher.rounds(), rounds);
    watcher.Resume();
    ASSERT_TRUE(watcher.WaitForRound([&] { return window.pending == 0 && watcher.IsWaiting(); }));
    EXPECT_EQ(window.posts, 3);
}

TEST(HandOffWatcherTest, AResumeBeforeTheWaitIsNotLost) {
    FakeWindow window;
    window.pending = 0;
    HandOffWatcher watcher(window.Hooks(), 1ms);
    // Pushed and resumed before the thread ever looked.
    window.pending = 2;
    watcher.Resume();
    watcher.Start();
    ASSERT_TRUE(watcher.WaitForRound([&] { return window.pending == 0; }));
    EXPECT_EQ(window.posts, 2);
}

TEST(HandOffWatcherTest, BusyOrMissingWindowGetsNoPost) {
    FakeWindow window;
    window.pending = 1;
    window.busy = true;
    HandOffWatcher watcher(window.Hooks(), 1ms);
    watcher.Start();
    unsigned long start = watcher.rounds();
    // Five more rounds show that the thread kept looking and declined each time; with an item
    // pending it does not enter the wait.
    ASSERT_TRUE(watcher.WaitForRound([&] { return watcher.rounds() >= start + 5; }));
    EXPECT_EQ(window.posts, 0);
    EXPECT_FALSE(watcher.IsWaiting());

    window.busy = false;
    window.exists = false;
    start = watcher.rounds();
    ASSERT_TRUE(watcher.WaitForRound([&] { return watcher.rounds() >= start + 5; }));
    EXPECT_EQ(window.posts, 0);

    window.exists = true;
    // No resume is needed here, since the thread is still making rounds.
    ASSERT_TRUE(watcher.WaitForRound([&] { return window.posts == 1; }));
}

TEST(HandOffWatcherTest, APausedWatcherWaitsForAResumeAlthoughItemsWait) {
    FakeWindow window;
    window.pending = 2;
    window.busy = true;  // the window cannot take them yet
    HandOffWatcher watcher(window.Hooks(), 1ms);
    // Pausing before the start makes the thread wait although two items are pending.
    watcher.Pause();
    watcher.Start();
    ASSERT_TRUE(watcher.WaitForRound([&] { return watcher.IsWaiting(); }));
    const unsigned long rounds = watcher.rounds();
    window.busy = false;
    EXPECT_TRUE(watcher.IsWaiting());
    EXPECT_EQ(watcher.rounds(), rounds);
    watcher.Resume();
    ASSERT_TRUE(watcher.WaitForRound([&] { return window.pending == 0 && watcher.IsWaiting(); }));
    EXPECT_EQ(window.posts, 2);
}

TEST(HandOffWatcherTest, StopEndsAWaitingThread) {
    FakeWindow window;
    // With an hour as interval, the test can finish promptly only if Stop wakes the thread. The
    // second Stop checks that repeating it does no harm.
    HandOffWatcher watcher(window.Hooks(), 1h);
    watcher.Start();
    ASSERT_TRUE(watcher.WaitForRound([&] { return watcher.IsWaiting(); }));
    watcher.Stop();
    watcher.Stop();
    EXPECT_FALSE(watcher.IsWaiting());
}

TEST(HandOffWatcherTest, StopEndsAThreadBetweenRounds) {
    FakeWindow window;
    window.pending = 1;
    // A pending item and a busy window keep the thread in timed rounds instead of the wait for a
    // resume.
    window.busy = true;
    HandOffWatcher watcher(window.Hooks(), 1h);
    watcher.Start();
    ASSERT_TRUE(watcher.WaitForRound([&] { return watcher.rounds() >= 1; }));
    // The hour-long pause between rounds must not hold up the stop.
    watcher.Stop();
    EXPECT_EQ(window.posts, 0);
}

}  // namespace
}  // namespace tandrel
