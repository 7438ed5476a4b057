#include "platform/process/detached_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// The started program's side of the fork: a clean signal state, no terminal input, output to
// `outFd` when it is given (else none), nothing else inherited but standard error.
[[noreturn]] void ExecProgram(const char* program, char* const* argv, int reportFd,
                              int outFd = -1) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // An ignored SIGPIPE would survive the exec; the new program starts with the defaults.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &dfl, nullptr);

    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) ReportAndExit(reportFd, errno);
    if (dup2(devNull, STDIN_FILENO) < 0 || dup2(outFd >= 0 ? outFd : devNull, STDOUT_FILENO) < 0) {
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

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Checks that `program` is an absolute path, then forks with a pipe on which the child reports
// an error before its exec. Returns the child's id in the parent (`reportFd`: the read end) and
// 0 in the child (`reportFd`: the write end); -1 with `error` when nothing was forked.
pid_t ForkForProgram(const std::string& program, int* reportFd, std::string* error) {
    if (program.empty() || program.front() != '/') {
        Fail(error, "not an absolute path: " + program);
        return -1;
    }
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        Fail(error, std::string("pipe: ") + std::strerror(errno));
        return -1;
    }
    const pid_t child = fork();
    if (child < 0) {
        const int saved = errno;
        close(report[0]);
        close(report[1]);
        Fail(error, std::string("fork: ") + std::strerror(saved));
        return -1;
    }
    close(report[child == 0 ? 0 : 1]);
    *reportFd = report[child == 0 ? 1 : 0];
    return child;
}

}  // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                   std::string* error) {
    // Everything the children need is made before the fork.
    ArgumentVector argv(program, args);
    int reportFd = -1;
    const pid_t child = ForkForProgram(program, &reportFd, error);
    if (child < 0) return false;
    if (child == 0) {
        if (setsid() < 0) ReportAndExit(reportFd, errno);
        const pid_t grandchild = fork();
        if (grandchild < 0) ReportAndExit(reportFd, errno);
        if (grandchild > 0) _exit(0);
        ExecProgram(program.c_str(), argv.argv.data(), reportFd);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The write end closes at a successful exec: then nothing arrives.
    if (const int childError = ReadChildError(reportFd)) {
        return Fail(error, program + ": " + std::strerror(childError));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return Fail(error, "could not start " + program);
    }
    return true;
}

int RunAndWait(const std::string& program, const std::vector<std::string>& args,
               std::string* error) {
    return RunAndRead(program, args, nullptr, 0, error);
}

int RunAndRead(const std::string& program, const std::vector<std::string>& args,
               std::string* output, size_t maxBytes, std::string* error) {
    ArgumentVector argv(program, args);
    int out[2] = {-1, -1};
    if (output) {
        output->clear();
        if (pipe2(out, O_CLOEXEC) != 0) {
            Fail(error, std::string("pipe: ") + std::strerror(errno));
            return -1;
        }
    }
    int reportFd = -1;
    const pid_t child = ForkForProgram(program, &reportFd, error);
    if (child < 0) {
        if (output) {
            close(out[0]);
            close(out[1]);
        }
        return -1;
    }
    if (child == 0) ExecProgram(program.c_str(), argv.argv.data(), reportFd, out[1]);
    const int childError = ReadChildError(reportFd);
    if (output) {
        close(out[1]);
        // Read to the end, so the program never blocks on a full pipe; keep the first bytes.
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            const size_t room = maxBytes - std::min(maxBytes, output->size());
            output->append(buffer, std::min(room, static_cast<size_t>(n)));
        }
        close(out[0]);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (childError != 0) {
        Fail(error, program + ": " + std::strerror(childError));
        return -1;
    }
    if (!WIFEXITED(status)) {
        Fail(error, program + " ended by a signal");
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace tandrel::platform
