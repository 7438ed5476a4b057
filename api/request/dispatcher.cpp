#include "api/request/dispatcher.h"

#include "api/families/family_parsers.h"
#include "api/request/act_composer.h"
#include "api/request/reply_check.h"
#include "api/request/reply_parsers.h"
#include "api/session/nas_session.h"
#include "api/transport/upload_name.h"
#include "core/text/text_codec.h"

namespace tandrel {
namespace {

bool PerformAct(ApiRequest& request, const ActInfo& act) {
    ComposedAct composed = ComposeAct(request, act);
    HttpTransfer& transfer = *request.transfer;
    transfer.url = std::move(composed.url);
    request.body = std::move(composed.bodyText);
    request.bodyBytes = std::move(composed.body);
    // The outcome is the last act's: a chain cut short by a lost NAS must not report the
    // success of an earlier act.
    request.success = false;
    request.errorCode = 0;
    switch (act.method) {
        case HttpMethod::Get:
            request.transferResult = transfer.GetWithRetry();
            break;
        case HttpMethod::Post:
            request.transferResult = transfer.PostWithRetry(request.bodyBytes);
            break;
        case HttpMethod::Multipart: {
            const args::Upload* upload = request.argsAs<args::Upload>();
            const std::string path = upload ? ToUtf8(upload->path) : std::string();
            // The file is read by its own path; the NAS sees a name that survives its code page.
            const std::string name = upload ? SafeUploadName(ToUtf8(upload->partName)) : "";
            request.transferResult = transfer.PostFile(path, name, name);
            break;
        }
    }
    if (!CheckReply(request)) {
        FamilyActFailed(request, act);
        return false;
    }
    ParseActReply(request, act);
    return true;
}

// The NAS could not be reached, its certificate was refused, or its answer was of no use:
// nothing later in a chain can succeed, and the status must say so rather than blame the
// account or the application.
bool LinkFailed(const NasSession& session) {
    switch (session.status()) {
        case ConnectionStatus::Unreachable:
        case ConnectionStatus::CertificateUntrusted:
        case ConnectionStatus::CertificateChanged:
        case ConnectionStatus::CertificateStoreUnreadable:
        case ConnectionStatus::ReplyUnreadable:
        case ConnectionStatus::ReplyTooLarge:
        case ConnectionStatus::ErrorPage:
        case ConnectionStatus::TooSlow:
            return true;
        default:
            return false;
    }
}

const ActInfo& FirstAct(RequestKind kind) {
    return FindKind(static_cast<int>(kind))->acts[0];
}

// A login given up by the user leaves the session as it found it. A login the NAS already
// granted is forgotten: a logout would be one more act after the user said stop.
void AbandonLogin(NasSession& session, ConnectionStatus before) {
    session.LogOutLocally();
    session.SetStatus(before);
}

void RunLoginChain(ApiRequest& request) {
    NasSession& session = *request.session;
    const ConnectionStatus before = session.status();
    session.SetStatus(ConnectionStatus::Connecting);
    auto stopped = [&] {
        if (!request.cancelled()) return false;
        AbandonLogin(session, before);
        return true;
    };
    if (!PerformAct(request, FirstAct(RequestKind::Login))) {
        stopped();
        return;
    }
    if (stopped()) return;

    if (session.status() == ConnectionStatus::Connecting) {
        request.NewTransfer();
        request.kind = RequestKind::AppInfoInstalled;
        if (!PerformAct(request, FirstAct(RequestKind::AppInfoInstalled))) {
            if (stopped() || LinkFailed(session)) return;
            session.SetStatus(ConnectionStatus::AppMissing);
        }
    }

    request.NewTransfer();
    request.kind = RequestKind::ChkAppAccessible;
    const ConnectionStatus afterAppCheck = session.status();
    if (!PerformAct(request, FirstAct(RequestKind::ChkAppAccessible))) {
        if (stopped() || LinkFailed(session)) return;
        // A NAS without Haulbay also refuses access to it; "not installed" is the message
        // that helps the user there, not "insufficient access rights".
        session.SetStatus(afterAppCheck == ConnectionStatus::AppMissing
                              ? ConnectionStatus::AppMissing
                              : ConnectionStatus::NoRight);
    }
}

void RunKind(ApiRequest& request) {
    const KindInfo* info = FindKind(static_cast<int>(request.kind));
    // The access check is reached only inside the login chain.
    if (!info || request.kind == RequestKind::ChkAppAccessible) return;
    for (size_t i = 0; i < info->actCount; ++i) {
        if (i > 0) request.NewTransfer();
        PerformAct(request, info->acts[i]);
        // A bundle goes on after a refused act, not after one that never reached the NAS or
        // one the user gave up on.
        if (request.transferResult != 0 || request.cancelled()) break;
    }
}

}  // namespace

void DispatchRequest(ApiRequest& request) {
    const bool loggedIn = request.session->loggedIn();
    if (!loggedIn && request.kind == RequestKind::Login) {
        RunLoginChain(request);
    } else if (loggedIn && request.kind != RequestKind::Login) {
        RunKind(request);
    } else if (const KindInfo* info = FindKind(static_cast<int>(request.kind));
               info && request.kind != RequestKind::Login) {
        // Posted while logged in, run after the login was lost: nothing is sent, but the
        // family's refresh stage must not stay "requested" or its polling never resumes.
        FamilyActFailed(request, info->acts[0]);
    }
    request.done.store(true);
}

}  // namespace tandrel
