#include "tools/tandrel-cli/commands/nas_call.h"

#include <ostream>

#include "core/text/text_codec.h"
#include "tools/tandrel-cli/cli_context.h"
#include "tools/tandrel-cli/exit_codes.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {

NasCall::NasCall(CliContext& context) : context_(context), session_(context.Settings()) {}

NasCall::~NasCall() {
    // A held login is given back even when the command failed half-way.
    if (session_.loginHeld()) session_.RunRequest(RequestKind::Logout, {}, nullptr, false);
}

int NasCall::Open() {
    int failureExit = kExitUsage;
    std::optional<NasConnection> connection = context_.Connection(&failureExit);
    if (!connection) return failureExit;
    session_.SetConnection(*connection);
    session_.SetMessageSink(&context_.sink());
    session_.RunRequest(RequestKind::Login, {}, nullptr, true);
    if (session_.status() != ConnectionStatus::Connected) {
        const auto& shown = context_.sink().shown();
        if (!shown.empty()) lastMessage_ = ToUtf8(shown.back().text);
        return ExitForStatus(session_.status());
    }
    return kExitOk;
}

bool NasCall::Run(RequestKind kind, const RequestArgs& args, ReplyRecord* output) {
    // A request the session no longer admits follows a failure already reported.
    if (!session_.CanIssue(kind)) return false;
    const size_t shownBefore = context_.sink().shown().size();
    if (session_.RunRequest(kind, args, output, true)) return true;
    const auto& shown = context_.sink().shown();
    if (shown.size() > shownBefore) {
        lastMessage_ = ToUtf8(shown.back().text);
    } else {
        const KindInfo* info = FindKind(static_cast<int>(kind));
        const std::string act = info ? info->acts[0].act : "request";
        Fail("the NAS did not carry out " + act);
    }
    return false;
}

// An act that failed on a live connection gives kExitActFailed; otherwise the status determines
// the code.
int NasCall::FailureExit() const {
    const ConnectionStatus status = session_.status();
    return status == ConnectionStatus::Connected ? kExitActFailed : ExitForStatus(status);
}

int NasCall::Fail(const std::string& message) {
    lastMessage_ = message;
    context_.err() << "tandrel-cli: " << TerminalText(message) << "\n";
    return kExitActFailed;
}

int RunWithNas(CliContext& context, const std::string& name,
               const std::function<int(NasCall&, Json::Value& doc)>& body) {
    Json::Value doc(Json::objectValue);
    doc["command"] = name;
    int exitCode = kExitOk;
    std::string message;
    {
        NasCall call(context);
        exitCode = call.Open();
        if (exitCode == kExitOk) exitCode = body(call, doc);
        // Copied while call still exists, because the block's end destroys it.
        message = call.lastMessage();
    }  // logged out here, before the document is written
    if (context.options().json) {
        doc["ok"] = exitCode == kExitOk;
        doc["exitCode"] = exitCode;
        if (exitCode != kExitOk && !message.empty()) doc["message"] = message;
        WriteJson(context.out(), doc);
    }
    return exitCode;
}

// Returns true also when the option is absent, leaving value untouched; false means only that the
// value is missing. Only the first occurrence is taken, so a repeated option is left for Rest to
// report.
bool ArgReader::TakeValue(const std::string& name, std::optional<std::string>* value) {
    for (size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] != name) continue;
        if (i + 1 >= args_.size()) {
            error_ = name + " needs a value";
            return false;
        }
        *value = args_[i + 1];
        // Removes the name and its value together: "x --dir /d y" becomes "x y".
        args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i),
                    args_.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        return true;
    }
    return true;
}

bool ArgReader::TakeFlag(const std::string& name) {
    for (size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] == name) {
            args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

std::vector<std::string> ArgReader::Rest() {
    for (const std::string& a : args_) {
        // A lone "--" and options with a single dash pass as plain arguments. The list is returned
        // even after an error, so callers must check error() next.
        if (a.size() > 2 && a.rfind("--", 0) == 0) {
            error_ = "unknown option " + a;
            break;
        }
    }
    return args_;
}

}  // namespace tandrel::cli
