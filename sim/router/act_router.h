#pragma once
// The table that maps a CGI script and its "act" to the code that answers it. Scripts and acts
// are added before the simulator starts; the table is read-only while serving.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/nas_simulator.h"
#include "sim/router/sim_reply.h"
#include "sim/text/form_fields.h"

namespace tandrel::sim {

// One call of an act, as its handler sees it.
struct ActCall {
    const LoggedRequest& request;
    FormFields query;
    FormFields body;
    std::string sessionId;
    std::optional<SimAccount> account;  // the session's account; empty for acts without one
};

using ActHandler = std::function<SimReply(const ActCall&)>;

struct ActRoute {
    std::string path;    // e.g. "/portal/apis/login.cgi"
    std::string act;     // e.g. "login"
    std::string method;  // "GET" or "POST"
    bool needsSession = true;
    ActHandler handler;
};

class ActRouter {
  public:
    using SessionLookup = std::function<std::optional<SimAccount>(const std::string& sessionId)>;

    explicit ActRouter(SessionLookup lookup);

    // A script that exists on the NAS; its acts that have no route answer "unknown act".
    void AddScript(const std::string& path);
    // Adds the route and its script; a later route for the same script and act replaces it.
    void AddAct(ActRoute route);

    // Unknown script: an HTML 404 page. Otherwise, in this order: a valid session unless the act
    // needs none (5000), a known act (5001), the act's method (5002), then the act's handler.
    SimReply Route(const LoggedRequest& request) const;

  private:
    const ActRoute* FindRoute(const std::string& path, const std::string& act) const;

    SessionLookup lookup_;
    std::set<std::string> scripts_;
    std::vector<ActRoute> routes_;
};

}  // namespace tandrel::sim
