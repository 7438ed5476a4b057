#pragma once
// One request: the kind, its arguments, the session it works for, its transfer, and its outcome.

#include <atomic>
#include <memory>
#include <string>

#include "api/request/request_args.h"
#include "api/request/request_kind.h"
#include "api/transport/http_transfer.h"
#include "api/transport/transfer_cancel.h"

namespace tandrel {

class NasSession;
class CompletionTarget;

// Base of the caller-owned records a reply parser fills.
struct ReplyRecord {
    virtual ~ReplyRecord() = default;
};

struct ApiRequest {
    ApiRequest(NasSession& owner, RequestKind requestKind, RequestArgs requestArgs = {});

    // Throws the used transfer away and starts the next act of a chain with a fresh one.
    void NewTransfer();
    // The user gave up: the running act ends and no further act is sent.
    bool cancelled() const { return cancel->cancelled(); }
    // The search the request is about (searches only).
    std::u16string searchKey() const { return SearchKeywordOf(args); }
    template <class T>
    const T* argsAs() const {
        return std::get_if<T>(&args);
    }

    std::atomic<bool> done{false};
    NasSession* session;
    RequestKind kind;
    RequestArgs args;  // the caller's copy, as it was when the request was made
    std::unique_ptr<HttpTransfer> transfer;
    ReplyRecord* output = nullptr;
    std::u16string body;
    std::string bodyBytes;
    bool success = false;
    // The reply repeated the last applied one: it was neither read nor merged.
    bool replyRepeated = false;
    int transferResult = 0;
    int errorCode = 0;
    std::shared_ptr<CompletionTarget> notifyWindow;
    int failureMessage = 0;
    std::shared_ptr<TransferCancel> cancel = std::make_shared<TransferCancel>();
};

}  // namespace tandrel
