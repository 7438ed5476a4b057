#include "api/request/api_request.h"

#include "api/session/nas_session.h"

namespace tandrel {

ApiRequest::ApiRequest(NasSession& owner, RequestKind requestKind, RequestArgs requestArgs)
    : session(&owner), kind(requestKind), args(std::move(requestArgs)) {
    NewTransfer();
}

void ApiRequest::NewTransfer() {
    TransferOptions options = session->MakeTransferOptions();
    // Every transfer shares the request's one cancel object, so giving up reaches whichever act is
    // running.
    options.cancel = cancel;
    transfer = std::make_unique<HttpTransfer>(session->connection().https, std::move(options));
}

}  // namespace tandrel
