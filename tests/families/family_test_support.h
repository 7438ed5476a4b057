#pragma once
// Drives the act parsers the way the dispatcher does after a transfer: the reply text goes
// through the envelope check, then into the family parser (or the failure clean-up).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/request/api_request.h"
#include "api/session/nas_session.h"

namespace tandrel::test {

// A window that records what it was told.
class RecordingWindow : public CompletionTarget {
  public:
    struct Message {
        ReplyNotice notice;
        bool sent = false;  // false: posted

        bool operator==(const Message&) const = default;
    };

    bool Exists() const override { return exists; }
    void Post(const ReplyNotice& notice) override;
    void Send(const ReplyNotice& notice) override;

    std::vector<Message> messages() const;

    bool exists = true;

  private:
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
};

// A session that is logged in and connected, with no network behind it.
std::unique_ptr<NasSession> ConnectedSession(std::string ansiCodePage = "WINDOWS-1252");

struct ActRun {
    std::string reply;  // the reply body as the NAS sent it
    ReplyRecord* output = nullptr;
    CompletionTarget* window = nullptr;
    std::size_t actIndex = 0;  // which act of a bundle
    int transferResult = 0;    // non-zero: the transfer failed
    RequestArgs args = {};     // what the caller asked with
};

// One act of `kind` with `run.args`. Returns the finished request so tests
// can read its notification values.
std::unique_ptr<ApiRequest> RunAct(NasSession& session, RequestKind kind, const ActRun& run);

// The text of a reply file under tests/families/replies.
std::string ReplyFile(const std::string& name);

}  // namespace tandrel::test
