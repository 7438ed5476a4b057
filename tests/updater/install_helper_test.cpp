// The install helper's logic without root: its arguments, its copy and check of the installer
// in a private folder, the package check of the copy, and what reaches the install command.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "platform/process/detached_start.h"
#include "tests/registry/temp_folder.h"
#include "updater/file_bytes.h"
#include "updater/helper/file_digest.h"
#include "updater/helper/install_copy.h"
#include "updater/helper/install_request.h"
#include "updater/helper/private_copy.h"
#include "updater/installer_check.h"
#include "updater/update_manifest.h"

namespace tandrel::updater {
namespace {

namespace fs = std::filesystem;

// Has the form of a SHA-256, 64 lower-case hex digits, for tests where only the form counts.
const std::string kSha = std::string(64, 'a');

// A list that is accepted as it stands. Each table row replaces at most one argument, so a refusal
// can be put down to that argument.
std::vector<std::string> GoodArguments() {
    return {"/home/u/.cache/velmora/skyren/Tandrel_Update.deb", "4000", kSha, "tandrel", "2.0.0.0"};
}

// Holds the parser to one spelling for each value. A path must be absolute and without detours, a
// size must be plain decimal from 1 up to the largest signed 64-bit number, and a hash must be
// lower case.
TEST(InstallArguments, StrictTable) {
    struct Case {
        const char* name;
        int index;  // the argument replaced; -1: none
        std::string value;
        bool accepted;
    };
    // The size limits in numbers: 9223372036854775807 is the largest signed 64-bit value and
    // passes, while twenty nines do not fit in 64 bits at all. The version that is too long has 65
    // characters, a 1 and 64 zeros.
    const Case cases[] = {
        {"as skyren passes them", -1, "", true},
        {"relative path", 0, "Tandrel_Update.deb", false},
        {"path with ..", 0, "/home/u/../root/x.deb", false},
        {"path with .", 0, "/home/u/./x.deb", false},
        {"path with //", 0, "/home//x.deb", false},
        {"path ending in /", 0, "/home/u/", false},
        {"empty path", 0, "", false},
        {"size 0", 1, "0", false},
        {"size with a sign", 1, "+4000", false},
        {"negative size", 1, "-4000", false},
        {"size with a leading zero", 1, "04000", false},
        {"size with a space", 1, "4000 ", false},
        {"size in hex", 1, "0x10", false},
        {"size beyond 64 bits", 1, "99999999999999999999", false},
        {"largest size", 1, "9223372036854775807", true},
        {"hash of 63 digits", 2, std::string(63, 'a'), false},
        {"hash of 65 digits", 2, std::string(65, 'a'), false},
        {"upper-case hash", 2, std::string(64, 'A'), false},
        {"hash with a non-hex letter", 2, std::string(63, 'a') + "g", false},
        {"other package", 3, "coreutils", false},
        {"package in capitals", 3, "Tandrel", false},
        {"empty version", 4, "", false},
        {"version not starting with a digit", 4, "v2.0", false},
        {"version with a space", 4, "2.0 1", false},
        {"version with a shell character", 4, "2.0;reboot", false},
        {"version with an epoch", 4, "1:2.0", false},
        {"version too long", 4, "1" + std::string(64, '0'), false},
        {"Debian revision", 4, "2.0.0.0-1~rc1+b2", true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = GoodArguments();
        if (c.index >= 0) args[static_cast<size_t>(c.index)] = c.value;
        InstallRequest request;
        std::string error;
        EXPECT_EQ(ParseInstallArguments(args, &request, &error), c.accepted) << c.name;
        if (c.accepted) {
            // Turning the request back into arguments must give the same text. This holds only
            // because other spellings are refused: "04000" read as a number would come back as
            // "4000".
            EXPECT_EQ(InstallArguments(request), args) << c.name;
        } else {
            // A refusal has to give its reason.
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    InstallRequest request;
    std::vector<std::string> args = GoodArguments();
    // The count must be exactly five: one missing or one extra argument is refused, even if the
    // others are good. These calls also leave out the error text, which is optional.
    args.pop_back();
    EXPECT_FALSE(ParseInstallArguments(args, &request)) << "four arguments";
    args = GoodArguments();
    args.push_back("--yes");
    EXPECT_FALSE(ParseInstallArguments(args, &request)) << "six arguments";
    EXPECT_FALSE(ParseInstallArguments({}, &request)) << "none";
}

// Codes that shared a text could not be told apart by the user. 99 is in the list too, so its text
// must differ from those of the other codes.
TEST(InstallArguments, EachExitCodeHasItsOwnText) {
    // A set drops duplicates, so its size equals the number of codes only if all eleven texts
    // differ.
    std::set<std::string_view> texts;
    const int codes[] = {0, 2, 3, 4, 5, 6, 7, 8, kPkexecRefused, kPkexecFailed, 99};
    for (int code : codes)
        texts.insert(InstallExitText(code));
    EXPECT_EQ(texts.size(), std::size(codes));
    // The download's own check and the helper's say the same.
    testing::TempFolder folder;
    const std::string path = folder.File("installer.deb");
    ASSERT_TRUE(WriteNewFile(path, "bytes", 0600));
    ManifestEntry entry;
    // "bytes" has 5 characters, so a size of 6 does not match. The entry's hash is empty and could
    // not match either, yet the error must be the one about the size.
    entry.size = 6;
    std::string error;
    EXPECT_FALSE(VerifyInstaller(path, entry, &error));
    EXPECT_EQ(error, InstallExitText(static_cast<int>(InstallExit::kSizeDiffers)));
}

// A caller's file and the private parent folder the helper copies it into.
class PrivateCopyTest : public ::testing::Test {
  public:  // the cases of a table arrange through it
    void SetUp() override { Reset(); }
    // An empty folder again, with the private parent and the caller's file.
    void Reset() {
        // Stops before anything is deleted if the temporary folder could not be made.
        ASSERT_FALSE(folder_.path().empty());
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path()))
            fs::remove_all(entry.path());
        parent_ = folder_.File("private");
        // Mode 0700, since a parent that the group or others may write to is refused.
        ASSERT_EQ(mkdir(parent_.c_str(), 0700), 0);
        source_ = folder_.File("Tandrel_Update.deb");
        bytes_ = std::string(70000, 'p') + "end";  // longer than one read
        ASSERT_TRUE(WriteNewFile(source_, bytes_, 0600));
    }
    // Describes the bytes it is given, not what the file holds at that moment. A test can
    // therefore change the file afterwards and keep the request that the caller would have made
    // before.
    InstallRequest RequestFor(const std::string& bytes) const {
        InstallRequest request;
        request.file = source_;
        request.size = static_cast<std::int64_t>(bytes.size());
        request.sha256 = Sha256Hex(bytes);
        request.package = "tandrel";
        request.version = "2.0.0.0";
        return request;
    }
    // Any entry counts, so a private folder left behind shows up even if there is no file in it.
    bool ParentEmpty() const { return fs::is_empty(parent_); }

    testing::TempFolder folder_;
    std::string parent_, source_, bytes_;
};

// The inner block sets the lifetime of the copy: everything about it is checked inside, and its
// removal is checked after the block has destroyed it.
TEST_F(PrivateCopyTest, CheckedCopyLivesInAFreshPrivateFolderUntilItGoes) {
    std::string folder, path;
    {
        PrivateCopy copy;
        std::string error;
        // kInstalled is simply the success value here: CopyAndCheck copies and checks, and no
        // install command is involved.
        ASSERT_EQ(CopyAndCheck(RequestFor(bytes_), parent_, &copy, &error), InstallExit::kInstalled)
            << error;
        // Kept outside the block, because the paths are still needed once the copy is gone.
        folder = copy.folder();
        path = copy.path();
        EXPECT_EQ(fs::path(folder).parent_path(), fs::path(parent_));
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder));
        struct stat st {};
        // lstat does not follow a link, so the checks below are about the folder itself and not a
        // link's target.
        ASSERT_EQ(lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask also covers the set-user, set-group and sticky bits, which must all be clear.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());
        std::string copied;
        ASSERT_TRUE(ReadFileBytes(path, &copied));
        EXPECT_EQ(copied, bytes_);
        // The caller's file is no longer what counts.
        ASSERT_EQ(unlink(source_.c_str()), 0);
        // Still readable with the source gone, so the copy is not a mere symbolic link to it.
        ASSERT_TRUE(ReadFileBytes(path, &copied));
        EXPECT_EQ(copied, bytes_);
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(ParentEmpty());
}

// Each case spoils one thing, either on disk or in the request, and expects the matching exit
// code. Whatever the reason, no path and no folder may remain.
TEST_F(PrivateCopyTest, RefusalsLeaveNothingBehind) {
    struct Case {
        const char* name;
        // Gets the fixture and the request, so a case can alter the files, the claim about them,
        // or both.
        std::function<void(PrivateCopyTest&, InstallRequest&)> arrange;
        InstallExit expected;
    };
    // The caller's file has 70003 bytes. "One byte more" lowers the request to 70002, so the file
    // is too long for it, and "one byte less" raises it to 70004, so the file is too short.
    const Case cases[] = {
        {"swapped after the caller's check: same size, other bytes",
         [](PrivateCopyTest& t, InstallRequest&) {
             ASSERT_EQ(unlink(t.source_.c_str()), 0);
             // The same length as before, so the size check passes and only the hash can tell the
             // difference.
             ASSERT_TRUE(WriteNewFile(t.source_, std::string(t.bytes_.size(), 'x'), 0600));
         },
         InstallExit::kSha256Differs},
        {"a hash of other content",
         [](PrivateCopyTest&, InstallRequest& r) { r.sha256 = Sha256Hex("other"); },
         InstallExit::kSha256Differs},
        {"one byte more", [](PrivateCopyTest&, InstallRequest& r) { --r.size; },
         InstallExit::kSizeDiffers},
        {"one byte less", [](PrivateCopyTest&, InstallRequest& r) { ++r.size; },
         InstallExit::kSizeDiffers},
        {"a link to the right bytes",
         [](PrivateCopyTest& t, InstallRequest& r) {
             // Size and hash would both match through the link, so the refusal is for the link
             // alone.
             r.file = t.folder_.File("link.deb");
             ASSERT_EQ(symlink(t.source_.c_str(), r.file.c_str()), 0);
         },
         InstallExit::kUnreadable},
        {"a FIFO",
         [](PrivateCopyTest& t, InstallRequest& r) {
             // Nothing ever writes to this FIFO. A plain blocking open for reading would wait
             // forever, so the test also shows that the copy does not hang on it.
             r.file = t.folder_.File("fifo.deb");
             ASSERT_EQ(mkfifo(r.file.c_str(), 0600), 0);
         },
         InstallExit::kUnreadable},
        {"a folder", [](PrivateCopyTest& t, InstallRequest& r) { r.file = t.parent_; },
         InstallExit::kUnreadable},
        {"missing", [](PrivateCopyTest& t, InstallRequest& r) { r.file = t.folder_.File("none"); },
         InstallExit::kUnreadable},
        {"a parent others may write",
         [](PrivateCopyTest& t, InstallRequest&) { ASSERT_EQ(chmod(t.parent_.c_str(), 0777), 0); },
         InstallExit::kNoPrivatePlace},
        {"a parent the group may write",
         [](PrivateCopyTest& t, InstallRequest&) { ASSERT_EQ(chmod(t.parent_.c_str(), 0770), 0); },
         InstallExit::kNoPrivatePlace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the parent anew as well, so a mode widened by one case does not reach the next.
        Reset();
        // Must come before arrange: the request has to describe the original bytes, or a swapped
        // file would match it.
        InstallRequest request = RequestFor(bytes_);  // what the caller checked
        c.arrange(*this, request);
        PrivateCopy copy;
        std::string error;
        EXPECT_EQ(CopyAndCheck(request, parent_, &copy, &error), c.expected) << error;
        EXPECT_FALSE(error.empty());
        // With an empty path a caller has nothing it could hand on to an install command.
        EXPECT_TRUE(copy.path().empty());
        EXPECT_TRUE(ParentEmpty());
    }
}

// The folder behind the link would be accepted under its own name, so only the link leads to the
// refusal. Nothing may be written to its target either.
TEST_F(PrivateCopyTest, ParentReachedThroughALinkIsRefused) {
    const std::string link = folder_.File("parent-link");
    ASSERT_EQ(symlink(parent_.c_str(), link.c_str()), 0);
    PrivateCopy copy;
    EXPECT_EQ(CopyAndCheck(RequestFor(bytes_), link, &copy), InstallExit::kNoPrivatePlace);
    EXPECT_TRUE(ParentEmpty());
}

// A real package built with dpkg-deb, the real dpkg-deb reading the copy's fields, and an
// install command that notes what it was given and the SHA-256 of what it read.
class InstallCheckedCopyTest : public PrivateCopyTest {
  protected:
    // Returns the package's bytes rather than its path, and a test puts them in the caller's file
    // with Offer. The checks are EXPECT because gtest's ASSERT macros work only in functions that
    // return void.
    std::string BuildPackage(const std::string& package, const std::string& version) {
        const std::string root = folder_.File("root-" + package + "-" + version);
        const std::string deb = root + ".deb";
        // Clears what an earlier build of the same package and version left, so that its files do
        // not end up in this one.
        fs::remove_all(root);
        fs::remove(deb);
        fs::create_directories(root + "/DEBIAN");
        const std::string control = "Package: " + package + "\nVersion: " + version +
                                    "\nArchitecture: all\nMaintainer: T <t@t.example>\n"
                                    "Description: fixture\n";
        EXPECT_TRUE(WriteNewFile(root + "/DEBIAN/control", control, 0644));
        std::string error;
        // --root-owner-group records root as the owner of the packaged files, so the build itself
        // needs no root.
        EXPECT_EQ(
            platform::RunAndWait("/usr/bin/dpkg-deb",
                                 {"--root-owner-group", "-Zgzip", "--build", root, deb}, &error),
            0)
            << error;
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(deb, &bytes));
        return bytes;
    }
    // Makes the caller's file hold `bytes`.
    void Offer(const std::string& bytes) {
        unlink(source_.c_str());
        ASSERT_TRUE(WriteNewFile(source_, bytes, 0600));
        // Keeps bytes_ in step with the file, so that RequestFor(bytes_) describes the package now
        // on offer.
        bytes_ = bytes;
    }
    // Writes an executable shell script, replacing one of the same name, since a table calls this
    // once for each case.
    std::string Script(const std::string& name, const std::string& body) {
        const std::string path = folder_.File(name);
        unlink(path.c_str());
        EXPECT_TRUE(WriteNewFile(path, "#!/bin/sh\n" + body, 0700));
        return path;
    }
    // Also sets log_, which LogLines reads, so a test has to call this before it looks at the log.
    // The fields command is the real dpkg-deb, and only the install command is a script.
    InstallPlan Plan(int installExit = 0) {
        InstallPlan plan;
        plan.privateParent = parent_;
        plan.fieldsCommand = {"/usr/bin/dpkg-deb", "--field"};
        log_ = folder_.File("install.log");
        // The script gets the copy's path as $1 and appends three lines: that path, the SHA-256 of
        // the bytes it read, and the mode of the folder around the copy. It exits with installExit
        // after that, so a failing run leaves its three lines too.
        plan.installCommand = {
            Script("install.sh", "echo \"$1\" >>'" + log_ +
                                     "'\nsha256sum <\"$1\" | cut -c1-64 >>'" + log_ +
                                     "'\nstat -c %a \"$(dirname "
                                     "\"$1\")\" >>'" +
                                     log_ + "'\nexit " + std::to_string(installExit) + "\n")};
        return plan;
    }
    std::vector<std::string> LogLines() const {
        std::string text;
        // No log means that the install command was not run, which gives no lines and is not an
        // error.
        if (!ReadFileBytes(log_, &text)) return {};
        std::vector<std::string> lines;
        // Each round starts just after the last newline. "a\nb\n" gives two lines and no empty
        // third, and a last line without a newline is still returned.
        for (size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }

    std::string log_;
};

TEST_F(InstallCheckedCopyTest, OnlyTheCheckedCopyReachesTheInstallCommand) {
    Offer(BuildPackage("tandrel", "2.0.0.0"));
    // Taken before the file changes, so it holds the size and hash of the real package.
    const InstallRequest request = RequestFor(bytes_);
    InstallPlan plan = Plan();
    // The caller's file changes after the helper's check, while the fields are read: the
    // install command still reads the checked bytes.
    plan.fieldsCommand = {Script(
        "fields.sh", "printf other >'" + source_ + "'\nexec /usr/bin/dpkg-deb --field \"$@\"\n")};
    std::string error;
    ASSERT_EQ(InstallCheckedCopy(request, plan, &error), InstallExit::kInstalled) << error;
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 3u);
    // The path has the form parent/folder/file, so two steps up from the file must lead to the
    // private parent.
    EXPECT_EQ(fs::path(lines[0]).parent_path().parent_path(), fs::path(parent_));
    EXPECT_NE(lines[0], source_);
    // The hash is of what the install command read itself, so it shows which bytes arrived and not
    // only which path.
    EXPECT_EQ(lines[1], request.sha256);
    // The mode while the install command ran: the folder was still closed to everyone else at that
    // point.
    EXPECT_EQ(lines[2], "700");
    std::string now;
    ASSERT_TRUE(ReadFileBytes(source_, &now));
    // Shows that the swap really took place. Without it the checks above would prove nothing about
    // a changed source.
    EXPECT_EQ(now, "other");
    EXPECT_TRUE(ParentEmpty());  // the copy went with its folder
}

// In the first three cases the copy is refused before the install command. In the last one it
// passes, the command runs and exits with 100, and that must come back as kInstallFailed.
TEST_F(InstallCheckedCopyTest, RefusedCopiesNeverReachTheInstallCommand) {
    struct Case {
        const char* name;
        std::string package, version;
        // nullptr makes an empty function, which tests false below, so the request stays as it was
        // made.
        std::function<void(InstallRequest&)> change;  // after the caller's check
        int installExit;
        InstallExit expected;
    };
    const Case cases[] = {
        {"another package", "coreutils", "2.0.0.0", nullptr, 0, InstallExit::kWrongPackage},
        {"another version", "tandrel", "1.9.0.0", nullptr, 0, InstallExit::kWrongPackage},
        {"a hash of other content", "tandrel", "2.0.0.0",
         [](InstallRequest& r) { r.sha256 = Sha256Hex("other"); }, 0, InstallExit::kSha256Differs},
        {"the package tool fails", "tandrel", "2.0.0.0", nullptr, 100, InstallExit::kInstallFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offer(BuildPackage(c.package, c.version));
        InstallRequest request = RequestFor(bytes_);
        if (c.change) c.change(request);
        // The script appends to the log, so lines from an earlier case would otherwise be counted
        // in this one.
        unlink(folder_.File("install.log").c_str());
        std::string error;
        EXPECT_EQ(InstallCheckedCopy(request, Plan(c.installExit), &error), c.expected) << error;
        // Three lines mean that the script ran once. None means that it was not started.
        EXPECT_EQ(LogLines().size(), c.expected == InstallExit::kInstallFailed ? 3u : 0u);
        EXPECT_TRUE(ParentEmpty());
    }
}

// The program itself refuses bad arguments before it touches anything.
TEST(InstallHelperProgram, RefusesBadArgumentsWithItsOwnCode) {
    // No arguments at all, then one bad argument in each list: the path, the hash and the package.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"relative.deb", "4000", kSha, "tandrel", "2.0.0.0"},
        {"/x.deb", "4000", "nothex", "tandrel", "2.0.0.0"},
        {"/x.deb", "4000", kSha, "bash", "2.0.0.0"},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_EQ(platform::RunAndWait(SKYREN_INSTALL_BINARY, args, &error),
                  static_cast<int>(InstallExit::kBadArguments))
            << error;
    }
}

}  // namespace
}  // namespace tandrel::updater
