/*
 * Runs a single act of a request without a network: RunAct builds the request, composes its body,
 * plants the reply text in the transfer and hands it to the check and the family parser.
 * RecordingWindow keeps the notices it gets in order, under a mutex.
 */
#include "tests/families/family_test_support.h"

#include <fstream>
#include <sstream>

#include "api/families/family_parsers.h"
#include "api/request/act_composer.h"
#include "api/request/reply_check.h"

namespace tandrel::test {

void RecordingWindow::Post(const ReplyNotice& notice) {
    std::lock_guard lock(mutex_);
    messages_.push_back({notice, false});
}

void RecordingWindow::Send(const ReplyNotice& notice) {
    std::lock_guard lock(mutex_);
    messages_.push_back({notice, true});
}

// Returns a copy made under the lock, so callers can walk it while further notices arrive.
std::vector<RecordingWindow::Message> RecordingWindow::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::unique_ptr<NasSession> ConnectedSession(std::string ansiCodePage) {
    SessionSettings settings;
    settings.ansiCodePage = std::move(ansiCodePage);
    auto session = std::make_unique<NasSession>(settings);
    session->SetConnection({u"127.0.0.1", u"admin", u"secret", u"8080", false, {}});
    session->MarkLoggedIn(u"sid", true);
    session->SetStatus(ConnectionStatus::Connected);
    return session;
}

std::unique_ptr<ApiRequest> RunAct(NasSession& session, RequestKind kind, const ActRun& run) {
    auto request = std::make_unique<ApiRequest>(session, kind, run.args);
    request->output = run.output;
    // Not owned: the test's window outlives the request.
    request->notifyWindow = std::shared_ptr<CompletionTarget>(std::shared_ptr<void>(), run.window);
    // The kind must be one FindKind knows, and actIndex must lie within its acts.
    const ActInfo& act = FindKind(static_cast<int>(kind))->acts[run.actIndex];
    request->body = ComposeAct(*request, act).bodyText;
    request->transferResult = run.transferResult;
    // After a failed transfer no reply is planted or parsed, so CheckReply judges the request by
    // transferResult and an unfilled transfer.
    if (run.transferResult == 0) {
        request->transfer->replyBody = run.reply;
        request->transfer->ParseReply();
    }
    if (CheckReply(*request)) {
        ParseFamilyReply(*request, act);
    } else {
        FamilyActFailed(*request, act);
    }
    request->done.store(true);
    return request;
}

std::string ReplyFile(const std::string& name) {
    std::ifstream in(std::string(TANDREL_FAMILY_REPLIES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace tandrel::test
