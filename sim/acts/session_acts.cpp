/*
 * Logs clients in and out of the simulated NAS and tells them about the one application it knows.
 * A login turns an account and password into a session id, which a later logout hands back to end
 * the session. The two application checks read the state but change nothing: one reports whether
 * the application is installed and enabled, the other whether the caller may use it. All four
 * handlers work on the same NasState, held by reference.
 */
#include "sim/acts/session_acts.h"

#include "sim/acts/cgi_paths.h"
#include "sim/router/error_codes.h"
#include "sim/text/windows1252.h"

namespace tandrel::sim {
namespace {

// Form values arrive in the client's Western code page.
std::string FormText(const FormFields& fields, const char* name) {
    // A missing field becomes an empty text, so LogIn leaves it to the state to refuse an empty
    // name or password.
    return Windows1252ToUtf8(fields.Find(name).value_or(""));
}

SimReply LogIn(NasState& state, const ActCall& call) {
    const std::string name = FormText(call.body, "account");
    const std::string password = FormText(call.body, "password");
    const std::optional<std::string> sessionId = state.LogIn(name, password);
    if (!sessionId) {
        return FailureReply(error_code::kLoginRefused);
    }
    // The account is looked up through the new session, not by the typed name. If none is found,
    // the login still succeeds and isAdminGroup is 0.
    const std::optional<SimAccount> account = state.AccountOfSession(*sessionId);
    Json::Value reply(Json::objectValue);
    reply["success"] = true;
    reply["sid"] = *sessionId;
    reply["isAdminGroup"] = (account && account->admin) ? 1 : 0;
    return JsonReply(reply);
}

SimReply LogOut(NasState& state, const ActCall& call) {
    if (!state.LogOut(call.sessionId)) {
        return FailureReply(error_code::kSessionInvalid);
    }
    return SuccessReply();
}

SimReply AppInfoInstalled(const NasState& state, const ActCall& call) {
    const AppState app = state.app();
    // A request without "pkg-name" compares unequal and gets the same answer as a wrong name. An
    // application that is installed but switched off is a success with "enabled" false.
    if (call.body.Find("pkg-name") != cgi::kAppName || !app.installed) {
        return FailureReply(error_code::kAppNotInstalled);
    }
    Json::Value reply(Json::objectValue);
    reply["success"] = true;
    reply["enabled"] = app.enabled;
    return JsonReply(reply);
}

// An unknown name, a missing application and an account without the right share one error code.
// Whether the application is enabled plays no part here. The handler relies on call.account being
// set.
SimReply CheckAppAccessible(const NasState& state, const ActCall& call) {
    // A missing application is not accessible to anyone.
    if (call.body.Find("app") != cgi::kAppName || !state.app().installed ||
        !call.account->haulbayRight) {
        return FailureReply(error_code::kAppNotAccessible);
    }
    return SuccessReply();
}

}  // namespace

void AddSessionActs(ActRouter& router, NasState& state) {
    // The login act is registered with false and the other three with true; it is the one that
    // creates the session id.
    router.AddAct({cgi::kLogin, "login", "POST", false,
                   [&state](const ActCall& call) { return LogIn(state, call); }});
    router.AddAct({cgi::kLogin, "logout", "GET", true,
                   [&state](const ActCall& call) { return LogOut(state, call); }});
    router.AddAct({cgi::kAppManager, "app-info-installed", "POST", true,
                   [&state](const ActCall& call) { return AppInfoInstalled(state, call); }});
    router.AddAct({cgi::kPrivilege, "chk-app-accessible", "POST", true,
                   [&state](const ActCall& call) { return CheckAppAccessible(state, call); }});
}

}  // namespace tandrel::sim
