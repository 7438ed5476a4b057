// Several processes on one store: nothing lost when they write at once, and nothing half
// written when a writer is killed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/registry/queue_check.h"
#include "tests/registry/queue_ops.h"
#include "tests/registry/store_test_support.h"

namespace tandrel::platform {
namespace {

using testing::TempFolder;

// Runs `work` in a child process that waits until the parent closes its end of `start`; the
// exit status is 0 when `work` returned true. A child that hangs is ended by its alarm.
template <typename Work>
pid_t Spawn(const int (&start)[2], Work work) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(120);
        close(start[1]);
        char byte;
        while (read(start[0], &byte, 1) > 0) {
        }
        _exit(work() ? 0 : 1);
    }
    return pid;
}

int ExitCode(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(RegistryProcesses, TwoProcessesPushingAndPoppingAtOnceLoseNothing) {
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    testing::OpenTestStore(path).reset();  // the file exists before the race starts

    constexpr int kItems = 150;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (const char* who : {"first", "second"}) {
        children.push_back(Spawn(start, [&] {
            RegistryOpenResult opened = RegistryStore::Open(path);
            return opened.store && testing::PushAndPop(*opened.store, who, kItems);
        }));
        ASSERT_GT(children.back(), 0);
    }
    close(start[0]);
    close(start[1]);  // both start now
    for (pid_t child : children)
        EXPECT_EQ(ExitCode(child), 0);

    auto store = testing::OpenTestStore(path);
    ASSERT_TRUE(store);
    testing::ExpectEveryItemOnce(*store, {"first", "second"}, kItems);
    EXPECT_EQ(store->CheckIntegrity(), RegStatus::kOk);
}

std::u16string LogKey(std::uint32_t i) {
    return u"Log\\" + testing::Units(std::to_string(i));
}

// Each round writes one key with three values and moves "Last" on, in one transaction.
bool WriteForever(const std::string& path) {
    RegistryOpenResult opened = RegistryStore::Open(path);
    if (!opened.store) return false;
    RegistryStore& store = *opened.store;
    std::uint32_t last = 0;
    bool any = store.GetDword(u"Log", u"Last", last) == RegStatus::kOk;
    for (std::uint32_t i = any ? last + 1 : 0;; ++i) {
        RegStatus s = store.Transact([&] {
            const std::u16string key = LogKey(i);
            RegStatus r = store.CreateKey(key);
            if (r == RegStatus::kOk) r = store.SetDword(key, u"A", i);
            // Long enough to spread one transaction over several pages.
            if (r == RegStatus::kOk)
                r = store.SetString(key, u"Text", std::u16string(3000, u'a' + i % 26));
            if (r == RegStatus::kOk) r = store.SetDword(key, u"B", ~i);
            if (r == RegStatus::kOk) r = store.SetDword(u"Log", u"Last", i);
            return r;
        });
        if (s != RegStatus::kOk) return false;
    }
}

TEST(RegistryProcesses, WriterKilledMidWriteLeavesAConsistentStore) {
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    std::uint32_t lastSeen = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        pid_t writer = Spawn(start, [&] { return WriteForever(path); });
        ASSERT_GT(writer, 0);
        {  // Let it get well into its loop, then kill it wherever it is.
            // Opened before the writer starts: a writer that commits back to back can keep an
            // opener out past its busy wait on a loaded machine.
            auto watcher = testing::OpenTestStore(path);
            close(start[0]);
            close(start[1]);
            if (!watcher) kill(writer, SIGKILL);
            ASSERT_TRUE(watcher);
            std::uint32_t last = 0;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while ((watcher->GetDword(u"Log", u"Last", last) != RegStatus::kOk ||
                    last < lastSeen + 20) &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(700 * (round + 1)));
            kill(writer, SIGKILL);
        }
        EXPECT_EQ(ExitCode(writer), 128 + SIGKILL);

        auto store = testing::OpenTestStore(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->CheckIntegrity(), RegStatus::kOk);
        std::uint32_t last = 0;
        ASSERT_EQ(store->GetDword(u"Log", u"Last", last), RegStatus::kOk);
        EXPECT_GE(last, lastSeen + 20);
        std::vector<std::u16string> keys;
        ASSERT_EQ(store->SubKeys(u"Log", keys), RegStatus::kOk);
        EXPECT_EQ(keys.size(), last + 1u);  // every committed key, and no half-made one
        for (std::uint32_t i = 0; i <= last; ++i) {
            std::uint32_t a = 0;
            std::uint32_t b = 0;
            std::u16string text;
            ASSERT_EQ(store->GetDword(LogKey(i), u"A", a), RegStatus::kOk) << i;
            ASSERT_EQ(store->GetDword(LogKey(i), u"B", b), RegStatus::kOk) << i;
            ASSERT_EQ(store->GetString(LogKey(i), u"Text", text), RegStatus::kOk) << i;
            EXPECT_EQ(a, i);
            EXPECT_EQ(b, ~i);
            EXPECT_EQ(text, std::u16string(3000, u'a' + i % 26));
        }
        EXPECT_EQ(store->OpenKey(LogKey(last + 1)), RegStatus::kNotFound);
        lastSeen = last;
    }
}

}  // namespace
}  // namespace tandrel::platform
