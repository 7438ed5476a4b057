/*
 * Answers a request by narrowing it down: the path must be in scripts_, then path and act pick an
 * entry of routes_, whose handler builds the reply. AddAct fills both tables, so a routed path is
 * a known script too. Route takes no lock.
 */
#include "sim/router/act_router.h"

#include "sim/router/error_codes.h"

namespace tandrel::sim {

ActRouter::ActRouter(SessionLookup lookup) : lookup_(std::move(lookup)) {}

void ActRouter::AddScript(const std::string& path) {
    scripts_.insert(path);
}

void ActRouter::AddAct(ActRoute route) {
    scripts_.insert(route.path);
    // Replacing in place keeps one entry per script and act, so the first match in FindRoute is
    // the only one.
    for (ActRoute& existing : routes_) {
        if (existing.path == route.path && existing.act == route.act) {
            existing = std::move(route);
            return;
        }
    }
    routes_.push_back(std::move(route));
}

const ActRoute* ActRouter::FindRoute(const std::string& path, const std::string& act) const {
    for (const ActRoute& route : routes_) {
        if (route.path == path && route.act == act) {
            return &route;
        }
    }
    return nullptr;
}

SimReply ActRouter::Route(const LoggedRequest& request) const {
    if (scripts_.count(request.path) == 0) {
        return HtmlStatusPage(404);
    }
    ActCall call{request, FormFields::Parse(request.query), {}, {}, std::nullopt};
    const ActRoute* route = FindRoute(request.path, request.act);

    // The script checks the login before it looks at the act, as the NAS's CGIs do.
    if (route == nullptr || route->needsSession) {
        call.sessionId = call.query.Find("sid").value_or("");
        call.account = lookup_(call.sessionId);
        if (!call.account) {
            return FailureReply(error_code::kSessionInvalid);
        }
    }
    // Reached only with a valid session, so a bad sid on an unknown act gives 5000, not 5001.
    if (route == nullptr) {
        return FailureReply(error_code::kUnknownAct);
    }
    if (route->method != request.method) {
        return FailureReply(error_code::kBadRequest);
    }
    // Parsed last, so a refused request doesn't cost the parsing of its body.
    call.body = FormFields::Parse(request.body);
    return route->handler(call);
}

}  // namespace tandrel::sim
