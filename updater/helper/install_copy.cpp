/*
 * Installs a package file only after a private copy of it has passed every check. CopyAndCheck
 * makes the copy and compares size and digest, the fields command then shows which package and
 * version it holds, and only after that does the install command get the copy's path. The first
 * step that refuses ends the run with its own exit code and a text in `error`.
 */
#include "updater/helper/install_copy.h"

#include <string_view>

#include "platform/process/detached_start.h"
#include "updater/helper/private_copy.h"

namespace tandrel::updater {
namespace {

constexpr size_t kMaxFieldsOutput = 4096;

InstallExit Refuse(std::string* error, InstallExit code, std::string why) {
    if (error) *error = std::move(why);
    return code;
}

// The value of "Name: value" in `fields`; empty when missing.
std::string_view FieldValue(std::string_view fields, std::string_view name) {
    while (!fields.empty()) {
        const size_t end = fields.find('\n');
        std::string_view line = fields.substr(0, end);
        fields = end == std::string_view::npos ? std::string_view() : fields.substr(end + 1);
        // The colon must follow the name directly, so "Version" does not match a line such as
        // "Version-Extra: 1".
        if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':') {
            line.remove_prefix(name.size() + 1);
            while (!line.empty() && line.front() == ' ')
                line.remove_prefix(1);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
                line.remove_suffix(1);
            return line;
        }
    }
    return {};
}

// The first element is the program and the rest are its arguments. Callers take 0 as success and a
// negative result as a program that could not be run, with the reason in `error`.
int Run(std::vector<std::string> command, std::string* output, std::string* error) {
    if (command.empty()) {
        if (error) *error = "no command";
        return -1;
    }
    const std::string program = command.front();
    command.erase(command.begin());
    return platform::RunAndRead(program, command, output, kMaxFieldsOutput, error);
}

}  // namespace

InstallPlan SystemInstallPlan() {
    InstallPlan plan;
    // Made by root, beside the package tool's own cache (the helper makes it when missing).
    plan.privateParent = "/var/cache/velmora";
    // Asked for two fields, dpkg-deb puts the name before each value, which is the form FieldValue
    // looks for.
    plan.fieldsCommand = {"/usr/bin/dpkg-deb", "--field"};
    // The copy's path is absolute, and the slash in it makes apt-get take it as a file and not as
    // a package name to look up.
    plan.installCommand = {"/usr/bin/apt-get", "install", "--yes"};
    return plan;
}

InstallExit InstallCheckedCopy(const InstallRequest& request, const InstallPlan& plan,
                               std::string* error) {
    // Its destructor deletes the copy on every return below, and not before the install command
    // has ended.
    PrivateCopy copy;
    const InstallExit copied = CopyAndCheck(request, plan.privateParent, &copy, error);
    // Here kInstalled only means that the copy passed its checks.
    if (copied != InstallExit::kInstalled) return copied;

    std::vector<std::string> fieldsCommand = plan.fieldsCommand;
    fieldsCommand.insert(fieldsCommand.end(), {copy.path(), "Package", "Version"});
    std::string fields, why;
    if (Run(fieldsCommand, &fields, &why) != 0) {
        return Refuse(error, InstallExit::kWrongPackage, "the copy's fields unreadable: " + why);
    }
    // A missing field reads as empty and so differs from any package or version that is not empty.
    if (FieldValue(fields, "Package") != request.package ||
        FieldValue(fields, "Version") != request.version) {
        return Refuse(error, InstallExit::kWrongPackage,
                      "the copy is not " + request.package + " " + request.version);
    }

    std::vector<std::string> installCommand = plan.installCommand;
    installCommand.push_back(copy.path());
    const int installed = Run(installCommand, nullptr, &why);
    if (installed != 0) {
        return Refuse(
            error, InstallExit::kInstallFailed,
            installed < 0 ? why : "the package tool ended with " + std::to_string(installed));
    }
    return InstallExit::kInstalled;
}

}  // namespace tandrel::updater
