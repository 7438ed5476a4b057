#pragma once
// What every NAS command shares: log in, run acts, log out, and end with one exit code and,
// with --json, one JSON document.

#include <json/value.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/session/nas_session.h"

namespace tandrel::cli {

class CliContext;

// One logged-in session for one command.
class NasCall {
  public:
    explicit NasCall(CliContext& context);
    ~NasCall();  // logs out when the login is still held
    NasCall(const NasCall&) = delete;
    NasCall& operator=(const NasCall&) = delete;

    // Connects and logs in; kExitOk or the exit code to end with (after a message).
    int Open();

    NasSession& session() { return session_; }
    CliContext& context() { return context_; }

    // Runs one request kind with messages on. A failed act whose kind has no message of its
    // own still gets a line on standard error, so no failure is silent.
    bool Run(RequestKind kind, const RequestArgs& args, ReplyRecord* output = nullptr);

    // After a failed Run: 1 when the NAS refused the act, 10 + status when the link broke.
    int FailureExit() const;
    // The last message written for a failure; empty when none.
    const std::string& lastMessage() const { return lastMessage_; }
    // A failure found by the command itself (nothing listed, ...): written to standard error.
    int Fail(const std::string& message);

  private:
    CliContext& context_;
    NasSession session_;
    std::string lastMessage_;
};

// Runs a NAS command: logs in, calls body, logs out, and writes the JSON document (with
// "command", "ok" and, on failure, "message") when --json is given. body fills `doc` and writes
// its text output itself when not in JSON mode; it returns the exit code.
int RunWithNas(CliContext& context, const std::string& name,
               const std::function<int(NasCall&, Json::Value& doc)>& body);

// Splits a command's arguments into flags with values, bare flags and the rest.
class ArgReader {
  public:
    explicit ArgReader(std::vector<std::string> args) : args_(std::move(args)) {}
    // Takes "--name VALUE"; false (with `error` set) when the value is missing.
    bool TakeValue(const std::string& name, std::optional<std::string>* value);
    bool TakeFlag(const std::string& name);
    // What is left; an unknown "--option" among it is reported in `error`.
    std::vector<std::string> Rest();
    const std::string& error() const { return error_; }

  private:
    std::vector<std::string> args_;
    std::string error_;
};

}  // namespace tandrel::cli
