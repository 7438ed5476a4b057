#include "platform/process/detached_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace tandrel::platform {
namespace {

// Between fork and exec only async-signal-safe calls: this process may have other threads.
[[noreturn]] void ReportAndExit(int reportFd, int error) {
    ssize_t ignored = write(reportFd, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

// The started program's side of the fork: a clean signal state, no terminal input or output,
// nothing inherited but standard error.
[[noreturn]] void ExecProgram(const char* program, char* const* argv, int reportFd) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // An ignored SIGPIPE would survive the exec; the new program starts with the defaults.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &dfl, nullptr);

    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) ReportAndExit(reportFd, errno);
    if (dup2(devNull, STDIN_FILENO) < 0 || dup2(devNull, STDOUT_FILENO) < 0) {
        ReportAndExit(reportFd, errno);
    }
    // Whatever this process had open (sockets, the registry, locks) is not the new program's.
    syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
    execv(program, argv);
    ReportAndExit(reportFd, errno);
}

// The program name and arguments as execv takes them; made before the fork.
struct ArgumentVector {
    ArgumentVector(const std::string& program, const std::vector<std::string>& args) {
        owned.reserve(args.size() + 1);
        owned.push_back(program);
        owned.insert(owned.end(), args.begin(), args.end());
        for (std::string& a : owned)
            argv.push_back(a.data());
        argv.push_back(nullptr);
    }
    std::vector<std::string> owned;
    std::vector<char*> argv;
};

// The error a child reported through the pipe before exec; 0 when the exec succeeded (the
// write end closed with it).
int ReadChildError(int reportFd) {
    int childError = 0;
    ssize_t n = 0;
    do {
        n = read(reportFd, &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    close(reportFd);
    return n == static_cast<ssize_t>(sizeof childError) ? childError : 0;
}

}  // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                   std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    if (program.empty() || program.front() != '/') return fail("not an absolute path: " + program);

    // Everything the children need is made before the fork.
    ArgumentVector argv(program, args);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));

    const pid_t child = fork();
    if (child < 0) {
        const int saved = errno;
        close(report[0]);
        close(report[1]);
        return fail(std::string("fork: ") + std::strerror(saved));
    }
    if (child == 0) {
        close(report[0]);
        if (setsid() < 0) ReportAndExit(report[1], errno);
        const pid_t grandchild = fork();
        if (grandchild < 0) ReportAndExit(report[1], errno);
        if (grandchild > 0) _exit(0);
        ExecProgram(program.c_str(), argv.argv.data(), report[1]);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The write end closes at a successful exec: then nothing arrives.
    if (const int childError = ReadChildError(report[0])) {
        return fail(program + ": " + std::strerror(childError));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("could not start " + program);
    return true;
}

int RunAndWait(const std::string& program, const std::vector<std::string>& args,
               std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return -1;
    };
    if (program.empty() || program.front() != '/') return fail("not an absolute path: " + program);
    ArgumentVector argv(program, args);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
    const pid_t child = fork();
    if (child < 0) {
        const int saved = errno;
        close(report[0]);
        close(report[1]);
        return fail(std::string("fork: ") + std::strerror(saved));
    }
    if (child == 0) {
        close(report[0]);
        ExecProgram(program.c_str(), argv.argv.data(), report[1]);
    }
    close(report[1]);
    const int childError = ReadChildError(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (childError != 0) return fail(program + ": " + std::strerror(childError));
    if (!WIFEXITED(status)) return fail(program + " ended by a signal");
    return WEXITSTATUS(status);
}

}  // namespace tandrel::platform
