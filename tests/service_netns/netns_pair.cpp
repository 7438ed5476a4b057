#include "tests/service_netns/netns_pair.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace tandrel::hltest {
namespace {

// RemoveStale skips exactly five characters to reach the process id, so both prefixes must keep
// that length.
constexpr const char* kPrefixA = "hlnsA";
constexpr const char* kPrefixB = "hlnsB";

}  // namespace

std::string NetnsPair::IpProgram() {
    for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
        if (access(path, X_OK) == 0) return path;
    }
    return {};
}

// Returns the exit status of ip, or -1 when it could not be started or was ended by a signal. Its
// error output is dropped.
int NetnsPair::Run(const std::vector<std::string>& args, std::string* output) {
    const std::string ip = IpProgram();
    if (ip.empty()) return -1;
    std::vector<std::string> all{ip};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of `all`, which must not change until the spawn is
    // done.
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, ip.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go first, or the read loop would never see the end of the
    // output.
    close(out[1]);
    std::string text;
    char buf[4096];
    ssize_t n = 0;
    // Output is drained before waitpid, since a child facing a full pipe would block and never
    // exit. After a failed spawn no writer is left, so the loop ends at once.
    while ((n = read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) text.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void NetnsPair::Remove(const std::string& ns) {
    // Everything still running inside was started by this test.
    std::string pids;
    // Deleting the name does not end processes inside, and they would keep the namespace alive, so
    // they are killed first.
    if (Run({"netns", "pids", ns}, &pids) == 0) {
        std::istringstream in(pids);
        pid_t pid = 0;
        while (in >> pid) {
            // kill with 0 would hit this process's own group, and 1 is init.
            if (pid > 1) kill(pid, SIGKILL);
        }
    }
    Run({"netns", "delete", ns});
}

void NetnsPair::RemoveStale() {
    std::string list;
    if (Run({"netns", "list"}, &list) != 0) return;
    std::istringstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        // ip may add an id after the name: "hlnsA4321 (id: 0)" gives "hlnsA4321", and from that
        // the owner 4321.
        const std::string name = line.substr(0, line.find(' '));
        for (const char* prefix : {kPrefixA, kPrefixB}) {
            if (name.rfind(prefix, 0) != 0) continue;
            const pid_t owner = static_cast<pid_t>(std::atol(name.c_str() + 5));
            // Signal 0 only asks whether the process exists. Only ESRCH proves it gone; a
            // permission error means it is alive.
            if (owner > 0 && kill(owner, 0) != 0 && errno == ESRCH) Remove(name);
        }
    }
}

NetnsPair::NetnsPair(std::vector<std::string> addressesA, std::vector<std::string> addressesB) {
    if (geteuid() != 0) {
        failure_ = "network namespaces need root";
        return;
    }
    if (IpProgram().empty()) {
        failure_ = "iproute2 (ip) is not installed";
        return;
    }
    RemoveStale();
    const std::string id = std::to_string(getpid());
    // Set before the first step runs, so the destructor also clears up a half-built pair. After
    // the early returns above they are empty and nothing is removed.
    a_ = kPrefixA + id;
    b_ = kPrefixB + id;
    // Linux allows 15 characters in an interface name; four plus a process id of up to seven
    // digits fit.
    const std::string vethA = "hlva" + id;
    const std::string vethB = "hlvb" + id;
    std::vector<std::vector<std::string>> steps = {
        {"netns", "add", a_},
        {"netns", "add", b_},
        // Both ends are made inside the namespaces, never in the machine's own.
        {"-n", a_, "link", "add", vethA, "type", "veth", "peer", "name", vethB, "netns", b_},
        {"-n", a_, "link", "set", "lo", "up"},
        {"-n", b_, "link", "set", "lo", "up"},
    };
    // Addresses can be added only once the link exists, so these steps follow the one that creates
    // it.
    for (const std::string& address : addressesA) {
        steps.push_back({"-n", a_, "addr", "add", address, "dev", vethA});
    }
    for (const std::string& address : addressesB) {
        steps.push_back({"-n", b_, "addr", "add", address, "dev", vethB});
    }
    steps.push_back({"-n", a_, "link", "set", vethA, "up"});
    steps.push_back({"-n", b_, "link", "set", vethB, "up"});
    for (const auto& step : steps) {
        if (Run(step) != 0) {
            std::string text;
            for (const std::string& s : step)
                text += " " + s;
            failure_ = "cannot set up network namespaces (ip" + text + " failed)";
            return;
        }
    }
    ready_ = true;
}

NetnsPair::~NetnsPair() {
    if (!a_.empty()) Remove(a_);
    if (!b_.empty()) Remove(b_);
}

bool NetnsPair::AddDefaultRoute(const std::string& ns, const std::string& gateway) const {
    return ready_ && Run({"-n", ns, "route", "add", "default", "via", gateway}) == 0;
}

// The program ip itself is not in the list; the caller starts IpProgram() with these arguments.
std::vector<std::string> NetnsPair::Exec(const std::string& ns, const std::string& program,
                                         const std::vector<std::string>& args) const {
    std::vector<std::string> all{"netns", "exec", ns, program};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

}  // namespace tandrel::hltest
