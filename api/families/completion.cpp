/*
 * Delivers notifications to a request's window, either posted or sent, after one shared check that
 * it can still be told.
 */
#include "api/families/completion.h"

#include "api/session/nas_session.h"

namespace tandrel {
namespace {

bool MayTell(const ApiRequest& request) {
    // The null test guards the later call to Exists, which is skipped once the session is closing.
    return request.notifyWindow && !request.session->closing() && request.notifyWindow->Exists();
}

}  // namespace

void PostCompletion(const ApiRequest& request, unsigned message, std::intptr_t wParam,
                    std::intptr_t lParam) {
    if (MayTell(request)) request.notifyWindow->PostNotification(message, wParam, lParam);
}

bool SendCompletion(const ApiRequest& request, unsigned message, std::intptr_t wParam,
                    std::intptr_t lParam) {
    if (!MayTell(request)) return false;
    request.notifyWindow->SendNotification(message, wParam, lParam);
    return true;
}

}  // namespace tandrel
