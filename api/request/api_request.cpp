#include "api/request/api_request.h"

#include "api/session/nas_session.h"

namespace tandrel {

ApiRequest::ApiRequest(NasSession& owner, RequestKind requestKind)
    : session(&owner), kind(requestKind) {
    NewTransfer();
}

void ApiRequest::NewTransfer() {
    transfer =
        std::make_unique<HttpTransfer>(session->connection().https, session->MakeTransferOptions());
}

}  // namespace tandrel
