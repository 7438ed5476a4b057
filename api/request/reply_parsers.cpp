/*
 * Applies the reply of an act to the session. The login, logout and app-info acts are handled here
 * because they change the session's own state; other kinds go on to ParseFamilyReply with their
 * act. The reply is read from the request's transfer, so it must have been parsed before.
 */
#include "api/request/reply_parsers.h"

#include "api/families/family_parsers.h"
#include "api/families/reply_read.h"
#include "api/session/nas_session.h"
#include "core/text/text_codec.h"

namespace tandrel {
namespace {

// The session id as the NAS sent it: a string's bytes, or a whole number in decimal.
std::string SessionIdBytes(reply::Node value) {
    // The types are tried in turn; a missing value or one of another type gives an empty string.
    if (const auto text = value.String()) return std::string(*text);
    if (const auto number = value.Int64()) return std::to_string(*number);
    if (const auto number = value.UInt64()) return std::to_string(*number);
    return {};
}

}  // namespace

void ParseActReply(ApiRequest& request, const ActInfo& act) {
    NasSession& session = *request.session;
    const reply::Node reply = request.transfer->replyJson.root();
    switch (request.kind) {
        case RequestKind::Login:
            // Without "isAdminGroup" the user counts as no administrator.
            session.MarkLoggedIn(
                FromAnsi(SessionIdBytes(reply::Get(reply, "sid")), session.settings().ansiCodePage),
                reply::Int(reply::Get(reply, "isAdminGroup")).value_or(0) != 0);
            break;
        case RequestKind::Logout:
            session.ClearLoginHeld();
            break;
        case RequestKind::AppInfoInstalled:
            // A successful reply is not enough: "enabled" must be true, and a missing one counts
            // as AppMissing.
            session.SetStatus(reply::Bool(reply::Get(reply, "enabled")).value_or(false)
                                  ? ConnectionStatus::Connected
                                  : ConnectionStatus::AppMissing);
            break;
        default:
            ParseFamilyReply(request, act);
            break;
    }
}

}  // namespace tandrel
