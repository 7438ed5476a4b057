/*
 * Delivers a reply notice by Post or by Send, after one shared test of whether the window may be
 * told.
 */
#include "api/families/completion.h"

#include "api/session/nas_session.h"

namespace tandrel {
namespace {

// The pointer is tested first, so a request without a window is simply not told.
bool MayTell(const ApiRequest& request) {
    return request.notifyWindow && !request.session->closing() && request.notifyWindow->Exists();
}

}  // namespace

void PostCompletion(const ApiRequest& request, const ReplyNotice& notice) {
    if (MayTell(request)) request.notifyWindow->Post(notice);
}

bool SendCompletion(const ApiRequest& request, const ReplyNotice& notice) {
    if (!MayTell(request)) return false;
    request.notifyWindow->Send(notice);
    return true;
}

}  // namespace tandrel
