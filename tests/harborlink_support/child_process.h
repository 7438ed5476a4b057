#pragma once
// A child program driven by a test: lines to its standard input, lines from its standard output,
// signals, and a bounded wait for its end. Standard error is passed through.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tandrel::hltest {

class ChildProcess {
  public:
    // `env` entries "NAME=VALUE" are added to (or replace those of) this process's environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {});
    ~ChildProcess();  // kills (SIGKILL) and reaps a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    bool WriteLine(const std::string& line);
    void CloseInput();
    // The next output line without its newline; nothing at end of output or after `timeout`.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Reads lines until one equals `line` or starts with it; false after `timeout`.
    bool WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout,
                     std::vector<std::string>* seen = nullptr);

    void Signal(int signal);
    // The exit status as waitpid gives it; nothing when the child still runs after `timeout`.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::string buffered_;
};

// Whether `pid` (not necessarily a child of ours) has ended; a zombie counts as ended.
bool ProcessEnded(pid_t pid);
// Waits for ProcessEnded(pid); false after `timeout`.
bool WaitForProcessEnd(pid_t pid, std::chrono::milliseconds timeout);

}  // namespace tandrel::hltest
