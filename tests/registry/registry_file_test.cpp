// The store's file: where it lives, private permissions, and damaged or foreign files.
#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/registry/registry_path.h"
#include "platform/registry/registry_store.h"
#include "tests/registry/store_test_support.h"

namespace tandrel::platform {
namespace {

using testing::OpenTestStore;
using testing::TempFolder;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadAll(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;)
            bytes.append(buf, got);
        std::fclose(f);
    }
    return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

unsigned Mode(const std::string& path) {
    // The mask below drops the file type bits that stat reports, so a regular file compares as
    // plain 0600. `st` starts zeroed, so after a failed stat the result is 0.
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(RegistryPath, EnvironmentOverridesSettingWhichOverridesTheXdgDefault) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string configured;
        std::string expected;
    };
    // The rows go down the order of precedence. An empty variable counts as unset, so the second
    // row falls to the configured path, and a relative XDG_CONFIG_HOME is ignored in favour of
    // HOME.
    const Case cases[] = {
        {{{"VELMORA_REGISTRY", "/t/test.db"}, {"XDG_CONFIG_HOME", "/x"}}, "/set.db", "/t/test.db"},
        {{{"VELMORA_REGISTRY", ""}, {"XDG_CONFIG_HOME", "/x"}}, "/set.db", "/set.db"},
        {{{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "", "/x/velmora/registry.db"},
        {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/h"}}, "", "/h/.config/velmora/registry.db"},
        {{{"HOME", "/h"}}, "", "/h/.config/velmora/registry.db"},
    };
    for (const Case& c : cases) {
        EnvLookup env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(ResolveRegistryPath(c.configured, env), c.expected);
    }
}

TEST(RegistryFile, FolderIsPrivateAndFilesIncludingJournalsAreOwnerOnly) {
    TempFolder folder;
    const std::string path = folder.File("config/velmora/registry.db");
    auto store = OpenTestStore(path);
    ASSERT_TRUE(store);
    // The writes come first and the store stays open through the checks, because SQLite normally
    // removes the log and its index when the last connection closes.
    ASSERT_EQ(store->CreateKey(u"Software\\VELMORA\\Tandrel"), RegStatus::kOk);
    ASSERT_EQ(store->SetString(u"Software\\VELMORA\\Tandrel", u"PW", u"x"), RegStatus::kOk);

    EXPECT_EQ(Mode(folder.File("config")), 0700u);
    EXPECT_EQ(Mode(folder.File("config/velmora")), 0700u);
    EXPECT_EQ(Mode(path), 0600u);
    // The write-ahead log and its index hold the same data: same protection.
    for (const char* side : {"-wal", "-shm"}) {
        ASSERT_TRUE(std::filesystem::exists(path + side)) << side;
        EXPECT_EQ(Mode(path + side), 0600u) << side;
    }
}

TEST(RegistryFile, ExistingFileWithLooseModeIsNarrowed) {
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    WriteAll(path, "");
    // An explicit chmod sets the starting mode whatever the umask, so 0600 afterwards can only
    // come from opening the store.
    chmod(path.c_str(), 0644);
    auto store = OpenTestStore(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(Mode(path), 0600u);
}

// Another program's SQLite database, made with SQLite directly.
std::string ForeignDatabase(const std::string& path) {
    // The database itself is sound, so SQLite opens it without an error and the store has to tell
    // from the content that it is not its own.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    return ReadAll(path);
}

// Our own store, written and closed, with one of its pages overwritten.
std::string DamagedStore(const std::string& path) {
    {
        // The inner block closes the store first, so that what was written is in the main file
        // when ReadAll takes it. The 200 keys make the file larger than the range overwritten
        // below.
        auto store = OpenTestStore(path);
        for (int i = 0; i < 200; ++i) {
            const std::string n = std::to_string(i);
            const std::u16string key = u"Software\\Key" + std::u16string(n.begin(), n.end());
            store->CreateKey(key);
            store->SetString(key, u"Value", std::u16string(100, u'v'));
        }
    }
    std::string bytes = ReadAll(path);
    EXPECT_GT(bytes.size(), 3 * 4096u);
    // Overwrites bytes 4104 to 12287. The first 4096 bytes, with SQLite's file header, stay
    // intact, so the file still starts like a database and the damage lies further in.
    for (size_t i = 4096 + 8; i < 3 * 4096; ++i)
        bytes[i] = static_cast<char>(0xA5);
    WriteAll(path, bytes);
    return bytes;
}

// Our own store from a later format version.
std::string NewerStore(const std::string& path) {
    // Creates a valid store and closes it at once, so only the version number set below tells the
    // file from one that opens normally.
    OpenTestStore(path).reset();
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return ReadAll(path);
}

TEST(RegistryFile, DamagedOrForeignFileIsMovedAsideUntouchedAndANewStoreStarts) {
    struct Case {
        const char* what;
        // A plain function pointer takes the named makers and the lambdas alike, as these capture
        // nothing. The result is the file's bytes before the store under test sees them.
        std::string (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"text file",
         [](const std::string& p) {
             WriteAll(p, "HKEY_CURRENT_USER settings, not a database\n");
             return ReadAll(p);
         }},
        {"short file",
         [](const std::string& p) {
             WriteAll(p, "SQLite");
             return ReadAll(p);
         }},
        {"foreign database", ForeignDatabase},
        {"damaged store", DamagedStore},
        {"newer store", NewerStore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.File("registry.db");
        const std::string original = c.make(path);

        RegistryOpenResult opened = RegistryStore::Open(path);
        ASSERT_TRUE(opened.store) << opened.message;
        EXPECT_TRUE(opened.movedAside);
        EXPECT_NE(opened.message.find(path), std::string::npos) << opened.message;
        EXPECT_NE(opened.message.find(opened.movedAsidePath), std::string::npos);
        EXPECT_EQ(ReadAll(opened.movedAsidePath), original);

        // The new store is empty and usable; the next start opens it without complaint.
        EXPECT_EQ(opened.store->OpenKey(u"Software"), RegStatus::kNotFound);
        ASSERT_EQ(opened.store->CreateKey(u"Software"), RegStatus::kOk);
        // The first store has to be closed so that the next Open is a real restart. Finding the
        // key again shows that it opened the same file rather than beginning another one.
        opened.store.reset();
        RegistryOpenResult again = RegistryStore::Open(path);
        ASSERT_TRUE(again.store);
        EXPECT_FALSE(again.movedAside);
        EXPECT_TRUE(again.message.empty());
        EXPECT_EQ(again.store->OpenKey(u"Software"), RegStatus::kOk);
    }
}

TEST(RegistryFile, FileThatCannotBeOpenedIsReportedWithoutAStore) {
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    // Unlike a damaged file, a folder in this place is neither moved nor replaced: the caller gets
    // no store and a message with the path.
    std::filesystem::create_directory(path);  // a folder where the file should be
    RegistryOpenResult opened = RegistryStore::Open(path);
    EXPECT_FALSE(opened.store);
    EXPECT_FALSE(opened.movedAside);
    EXPECT_NE(opened.message.find(path), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(RegistryFile, MovingAsideNeverReplacesAnEarlierCopy) {
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    std::string first;
    std::string second;
    for (std::string* aside : {&first, &second}) {
        // The comparison prints as 1 on the first pass and 0 on the second, so the two copies can
        // be told apart by content.
        WriteAll(path, "not a database: " + std::to_string(aside == &first));
        RegistryOpenResult opened = RegistryStore::Open(path);
        ASSERT_TRUE(opened.movedAside);
        *aside = opened.movedAsidePath;
        opened.store.reset();
        std::filesystem::remove(path);
        // The side files go too, so that a log left from the first pass cannot meet the new file
        // in the second. A missing file is no error for remove.
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
    }
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadAll(first), "not a database: 1");
    EXPECT_EQ(ReadAll(second), "not a database: 0");
}

}  // namespace
}  // namespace tandrel::platform
