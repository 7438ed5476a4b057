#pragma once
// What skyren asks the install helper (skyren-install, run as root through pkexec) to do, as
// its command line: the downloaded installer, the size and SHA-256 the signed manifest gives
// for it, and the package and version it must hold. Both sides build and read the same line,
// and the helper's exit codes say which step refused.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel::updater {

// The only package the helper installs.
inline constexpr std::string_view kInstallablePackage = "tandrel";

struct InstallRequest {
    std::string file;  // absolute path of the downloaded installer
    std::int64_t size = 0;
    std::string sha256;  // 64 lower-case hex digits
    std::string package;
    std::string version;
};

// The helper's exit codes; distinct for each step so the caller can tell what refused. pkexec
// itself ends with 126 (not authorized, or the prompt dismissed) or 127 (could not run it).
enum class InstallExit : int {
    kInstalled = 0,
    kBadArguments = 2,
    kUnreadable = 3,      // not a regular file, a link, or unreadable
    kSizeDiffers = 4,     // the copy's size is not the manifest's
    kSha256Differs = 5,   // the copy's SHA-256 is not the manifest's
    kWrongPackage = 6,    // the copy is not the named package at the named version
    kNoPrivatePlace = 7,  // the root-owned folder for the copy could not be made or written
    kInstallFailed = 8,   // the package tool ran and failed, or could not be run
};
inline constexpr int kPkexecRefused = 126;
inline constexpr int kPkexecFailed = 127;

// The helper's arguments for `request`: FILE SIZE SHA256 PACKAGE VERSION.
std::vector<std::string> InstallArguments(const InstallRequest& request);

// Reads the helper's arguments (without the program name). Refuses anything but exactly five
// arguments: an absolute path without "." or ".." components, a size in plain decimal digits
// (no sign, no leading zero, more than 0), 64 lower-case hex digits, kInstallablePackage and a
// version of at most 64 characters of digits, letters and ".+~-" that starts with a digit.
bool ParseInstallArguments(const std::vector<std::string>& args, InstallRequest* request,
                           std::string* error = nullptr);

// What an exit code of the helper (or of pkexec before it) means, for the trace.
std::string_view InstallExitText(int exitCode);

}  // namespace tandrel::updater
