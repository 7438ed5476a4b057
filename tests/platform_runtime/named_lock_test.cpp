/*
 * Checks a lock known by its name and folder, which one NamedLock object can hold at a time,
 * within a process as well as between processes. Holding ends with Release or with the death of
 * the holding process, and IsHeldByOther looks at the lock without needing an object.
 */
#include "platform/runtime/named_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/harborlink_support/temp_dir.h"

namespace tandrel::platform {
namespace {

using hltest::TempDir;

TEST(NamedLock, OneHolderAtATime) {
    TempDir dir;
    NamedLock first("Harborlink_{0206C09C-E825-4d5b-9FED-5856455006C9}", dir.path());
    // Same name, folder and process: the exclusion has to work per object, not just per process.
    NamedLock second("Harborlink_{0206C09C-E825-4d5b-9FED-5856455006C9}", dir.path());
    EXPECT_FALSE(NamedLock::IsHeldByOther(first.name(), dir.path()));

    ASSERT_TRUE(first.TryAcquire());
    EXPECT_TRUE(first.TryAcquire());  // already held: still true
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_TRUE(NamedLock::IsHeldByOther(first.name(), dir.path()));

    first.Release();
    EXPECT_FALSE(NamedLock::IsHeldByOther(first.name(), dir.path()));
    EXPECT_TRUE(second.TryAcquire());
}

TEST(NamedLock, DifferentNamesDoNotMeet) {
    TempDir dir;
    NamedLock a("tandrel-a", dir.path());
    NamedLock b("tandrel-b", dir.path());
    EXPECT_TRUE(a.TryAcquire());
    EXPECT_TRUE(b.TryAcquire());
}

TEST(NamedLock, AHolderThatIsKilledReleasesIt) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports only after trying the lock, then sleeps while holding it. It leaves
    // through _exit, since returning would run the remaining tests a second time in the child.
    if (child == 0) {
        NamedLock lock("single", dir.path());
        const char c = lock.TryAcquire() ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    // With this end closed, a child that dies early makes read return 0 instead of blocking
    // forever.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_EQ(c, 'y');

    NamedLock mine("single", dir.path());
    EXPECT_TRUE(NamedLock::IsHeldByOther("single", dir.path()));
    EXPECT_FALSE(mine.TryAcquire());

    // SIGKILL lets no destructor run, so nothing in the child calls Release. waitpid makes sure it
    // is gone before the lock is tried.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_FALSE(NamedLock::IsHeldByOther("single", dir.path()));
    EXPECT_TRUE(mine.TryAcquire());
}

TEST(NamedLock, RefusesNamesThatCouldLeaveTheFolder) {
    TempDir dir;
    for (const char* name :
         {"", ".hidden", "../escape", "a/b", "Global\\Harborlink", "a b", "tab\tname"}) {
        NamedLock lock(name, dir.path());
        std::string error;
        EXPECT_FALSE(lock.TryAcquire(&error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST(NamedLock, DoesNotFollowALinkPlantedInItsPlace) {
    TempDir dir;
    const std::string target = dir.File("elsewhere");
    // The link sits at the lock's own file, the name plus ".lock", and its target does not exist;
    // following it would create the target.
    ASSERT_EQ(symlink(target.c_str(), dir.File("planted.lock").c_str()), 0);
    NamedLock lock("planted", dir.path());
    std::string error;
    EXPECT_FALSE(lock.TryAcquire(&error));
    EXPECT_NE(access(target.c_str(), F_OK), 0) << "the link was followed";
}

}  // namespace
}  // namespace tandrel::platform
