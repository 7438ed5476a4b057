/*
 * Finds a program installed alongside the running one. The folder of the running executable gives
 * a short list of candidate paths, and the first one that may be executed wins; an empty string
 * means none was found.
 */
#include "platform/process/program_location.h"

#include <unistd.h>

#include <vector>

namespace tandrel::platform {

std::string SelfExecutablePath() {
    std::vector<char> buf(4096);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink cuts a long path without an error, so a completely filled buffer is treated as a
    // failure.
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return {};
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::vector<std::string> SiblingProgramCandidates(const std::string& folder,
                                                  std::string_view name) {
    const std::string file(name);
    std::vector<std::string> candidates{folder + "/" + file,
                                        folder + "/../libexec/velmora/" + file};
    constexpr std::string_view kHelperFolder = "/libexec/velmora";
    // For a helper in /opt/x/libexec/velmora this adds /opt/x/bin, so helpers can find the main
    // programs.
    if (folder.ends_with(kHelperFolder)) candidates.push_back(folder + "/../../bin/" + file);
    return candidates;
}

std::string FindSiblingProgram(std::string_view name) {
    // Only a single path component is accepted, so the name cannot lead out of the candidate
    // folders.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") {
        return {};
    }
    const std::string self = SelfExecutablePath();
    const size_t slash = self.rfind('/');
    if (slash == std::string::npos) return {};
    const std::string folder = self.substr(0, slash);
    for (const std::string& candidate : SiblingProgramCandidates(folder, name)) {
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace tandrel::platform
