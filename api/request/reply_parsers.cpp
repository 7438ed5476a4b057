#include "api/request/reply_parsers.h"

#include "api/families/family_parsers.h"
#include "api/json/json_read.h"
#include "api/session/nas_session.h"
#include "core/text/text_codec.h"

namespace tandrel {

void ParseActReply(ApiRequest& request, const ActInfo& act) {
    NasSession& session = *request.session;
    const Json::Value& reply = request.transfer->replyJson;
    switch (request.kind) {
        case RequestKind::Login:
            session.MarkLoggedIn(
                FromAnsi(json::ReadScalarText(reply, "sid"), session.settings().ansiCodePage),
                json::ReadInt(reply, "isAdminGroup") != 0);
            break;
        case RequestKind::Logout:
            session.ClearLoginHeld();
            break;
        case RequestKind::AppInfoInstalled:
            session.SetStatus(json::ReadBool(reply, "enabled") ? ConnectionStatus::Connected
                                                               : ConnectionStatus::AppMissing);
            break;
        default:
            ParseFamilyReply(request, act);
            break;
    }
}

}  // namespace tandrel
