/*
 * Turns an install request into the helper's five arguments and back, and puts the helper's exit
 * codes into words. The parsing side assumes nothing about who built the arguments: each one has
 * its own strict check, and the first that fails names itself in `error`. The order of the
 * arguments is fixed, so InstallArguments and ParseInstallArguments have to change together.
 */
#include "updater/helper/install_request.h"

#include <charconv>

namespace tandrel::updater {
namespace {

// Both limits are inclusive: 64 characters pass, 65 do not.
constexpr size_t kMaxVersionLength = 64;
constexpr size_t kMaxPathLength = 4096;

bool Refuse(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAbsoluteCleanPath(std::string_view path) {
    if (path.empty() || path.front() != '/' || path.size() > kMaxPathLength) return false;
    // System calls take the path as a C string and would stop at a NUL, opening a different file
    // from the one checked here.
    if (path.find('\0') != std::string_view::npos) return false;
    // Every component is a plain name: no "", "." or ".." (so no "//" and no trailing "/").
    size_t start = 1;
    // The `<=` gives a trailing "/" one more, empty component. For "/a/" the start moves from 1 to
    // 3, which equals the size, and the empty part is refused; for "/a" it moves to 3, past the
    // size of 2, and the loop ends. "/" alone is refused the same way.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool ParseSize(std::string_view text, std::int64_t* size) {
    // Refuses "0" as well as leading zeros, so each size has just one spelling.
    if (text.empty() || text.front() == '0') return false;
    for (char c : text) {
        if (!IsDigit(c)) return false;
    }
    // The digits are already checked, so what can still fail here is the range:
    // 9223372036854775808 is one too many for 64 signed bits and is refused.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *size);
    return ec == std::errc() && end == text.data() + text.size() && *size > 0;
}

bool IsSha256Hex(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        // Upper-case digits are refused because the digest is later compared as text with
        // lower-case hex.
        if (!IsDigit(c) && !(c >= 'a' && c <= 'f')) return false;
    }
    return true;
}

bool IsVersion(std::string_view text) {
    // Starting with a digit also keeps the text from looking like an option. "1.2~beta-1" passes;
    // "v1.2" and "1:2.0" do not.
    if (text.empty() || text.size() > kMaxVersionLength || !IsDigit(text.front())) return false;
    for (char c : text) {
        const bool plain = IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           c == '.' || c == '+' || c == '~' || c == '-';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> InstallArguments(const InstallRequest& request) {
    // A positive size printed this way has no sign and no leading zero, so ParseSize accepts it.
    return {request.file, std::to_string(request.size), request.sha256, request.package,
            request.version};
}

bool ParseInstallArguments(const std::vector<std::string>& args, InstallRequest* request,
                           std::string* error) {
    if (args.size() != 5) return Refuse(error, "expected FILE SIZE SHA256 PACKAGE VERSION");
    // Filled step by step and moved out only at the end, so a refusal leaves the caller's request
    // as it was.
    InstallRequest parsed;
    if (!IsAbsoluteCleanPath(args[0])) return Refuse(error, "FILE is not a clean absolute path");
    parsed.file = args[0];
    if (!ParseSize(args[1], &parsed.size)) return Refuse(error, "SIZE is not a decimal number");
    if (!IsSha256Hex(args[2])) return Refuse(error, "SHA256 is not 64 lower-case hex digits");
    parsed.sha256 = args[2];
    // The caller must name the package but cannot choose another one.
    if (args[3] != kInstallablePackage) return Refuse(error, "PACKAGE is not the product's");
    parsed.package = args[3];
    if (!IsVersion(args[4])) return Refuse(error, "VERSION is not a package version");
    parsed.version = args[4];
    *request = std::move(parsed);
    return true;
}

std::string_view InstallExitText(int exitCode) {
    // Works on the plain int because the code may also come from pkexec or be none of the known
    // values; 1, for example, gets the default text.
    switch (exitCode) {
        case static_cast<int>(InstallExit::kInstalled):
            return "installed";
        case static_cast<int>(InstallExit::kBadArguments):
            return "the install helper refused its arguments";
        case static_cast<int>(InstallExit::kUnreadable):
            return "installer unreadable";
        case static_cast<int>(InstallExit::kSizeDiffers):
            return "installer size differs from the manifest";
        case static_cast<int>(InstallExit::kSha256Differs):
            return "installer SHA-256 differs from the manifest";
        case static_cast<int>(InstallExit::kWrongPackage):
            return "the installer is not the product's package at the manifest's version";
        case static_cast<int>(InstallExit::kNoPrivatePlace):
            return "no private place for the installer's copy";
        case static_cast<int>(InstallExit::kInstallFailed):
            return "the package tool failed";
        case kPkexecRefused:
            return "the administrator's authorization was refused or dismissed";
        case kPkexecFailed:
            return "the install helper could not be run";
        default:
            return "the installer ended with an unknown code";
    }
}

}  // namespace tandrel::updater
