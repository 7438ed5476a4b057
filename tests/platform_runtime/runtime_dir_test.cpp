/*
 * Checks which folder is chosen for runtime files and which state it must be in to be accepted.
 * The choice depends on environment variables, passed in as a lookup function so that the tests
 * leave the real environment alone. RuntimeDir makes or examines the chosen folder and returns its
 * path, or an empty string and an error text.
 */
#include "platform/runtime/runtime_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include "tests/harborlink_support/temp_dir.h"

namespace tandrel::platform {
namespace {

using hltest::TempDir;

// The lambda owns the map, so a returned pointer stays valid while that copy of the lambda lives.
// An unset variable gives nullptr and an empty one "", which keeps them distinct.
EnvLookup Env(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> const char* {
        auto it = values.find(name);
        return it == values.end() ? nullptr : it->second.c_str();
    };
}

TEST(RuntimeDirPath, PicksTheOverrideThenXdgThenAPerUserTmpFolder) {
    const std::string perUserTmp = "/tmp/velmora-" + std::to_string(geteuid());
    struct Case {
        std::map<std::string, std::string> env;
        std::string expected;
    } cases[] = {
        {{{"VELMORA_RUNTIME_DIR", "/run/test/x"}, {"XDG_RUNTIME_DIR", "/run/user/5"}},
         "/run/test/x"},
        {{{"VELMORA_RUNTIME_DIR", "relative/dir"}}, ""},
        {{{"VELMORA_RUNTIME_DIR", ""}, {"XDG_RUNTIME_DIR", "/run/user/5"}}, "/run/user/5/velmora"},
        {{{"XDG_RUNTIME_DIR", "run/user/5"}}, perUserTmp},
        {{}, perUserTmp},
    };
    // A relative override ends the search with an empty result, while a relative XDG_RUNTIME_DIR
    // is passed over. An empty override counts as unset. Only the XDG value gets "/velmora"
    // appended.
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveRuntimeDirPath(Env(c.env)), c.expected);
    }
}

TEST(RuntimeDir, CreatesAPrivateFolderWhateverTheUmask) {
    TempDir temp;
    const std::string dir = temp.File("run");
    // This umask strips every permission bit, so a bare mkdir with 0700 would leave mode 0000.
    const mode_t old = umask(0777);
    std::string error;
    const std::string made = RuntimeDir(&error, Env({{"VELMORA_RUNTIME_DIR", dir + "/"}}));
    // Restored before the first ASSERT, which may leave the test; the umask belongs to the whole
    // process.
    umask(old);
    ASSERT_EQ(made, dir) << error;
    struct stat st {};
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // A second call finds it in order.
    EXPECT_EQ(RuntimeDir(&error, Env({{"VELMORA_RUNTIME_DIR", dir}})), dir);
}

TEST(RuntimeDir, RefusesFoldersThatAreNotPrivateAndOurs) {
    TempDir temp;
    struct Case {
        const char* label;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"open to others",
         [](const std::string& p) {
             mkdir(p.c_str(), 0755);
             // chmod ignores the umask, which could have made the mkdir above private.
             chmod(p.c_str(), 0755);
         }},
        {"a symbolic link to a private folder",
         [&](const std::string& p) {
             const std::string target = p + "-target";
             // The target would pass on its own, so the link itself is the reason to refuse.
             mkdir(target.c_str(), 0700);
             ASSERT_EQ(symlink(target.c_str(), p.c_str()), 0);
         }},
        {"a plain file",
         [](const std::string& p) {
             FILE* f = fopen(p.c_str(), "w");
             fclose(f);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = temp.File("case" + std::to_string(n++));
        c.make(path);
        std::string error;
        EXPECT_EQ(RuntimeDir(&error, Env({{"VELMORA_RUNTIME_DIR", path}})), "") << c.label;
        EXPECT_FALSE(error.empty()) << c.label;
    }
    std::string error;
    EXPECT_EQ(RuntimeDir(&error, Env({{"VELMORA_RUNTIME_DIR", "relative/run"}})), "");
    EXPECT_NE(error.find("absolute"), std::string::npos) << error;
}

TEST(RuntimeDir, RefusesAFolderOfAnotherUser) {
    // Only a privileged process can change the owner. The mode is 0700, so the owner is all that
    // is wrong with the folder.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    TempDir temp;
    const std::string dir = temp.File("theirs");
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(chown(dir.c_str(), 12345, 12345), 0);
    std::string error;
    EXPECT_FALSE(CheckPrivateDir(dir, &error));
    EXPECT_NE(error.find("another user"), std::string::npos) << error;
}

}  // namespace
}  // namespace tandrel::platform
