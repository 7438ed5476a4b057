#pragma once
// What the RSS tests share: a fresh simulated NAS with the demo's feeds and filters for each
// test, and the bodies of the acts it received.

#include <memory>
#include <string>
#include <vector>

#include "tests/adding/adding_test_support.h"

namespace tandrel::testing {

struct RssNas {
    std::unique_ptr<SimNas> nas;
    std::unique_ptr<UiSessionHooks> hooks;
    std::unique_ptr<NasSession> session;

    // Empty when the NAS started and the session logged in.
    std::string Start() {
        std::string error = StartSampleNas(nas, hooks, session);
        if (error.empty()) nas->sim().ClearRequests();
        return error;
    }
    void Stop() {
        session.reset();
        hooks.reset();
        nas.reset();
    }
    std::vector<std::string> Bodies(const std::string& act) const {
        std::vector<std::string> bodies;
        for (const sim::LoggedRequest& r : nas->Requests())
            if (r.act == act) bodies.push_back(r.body);
        return bodies;
    }
    std::vector<std::string> Queries(const std::string& act) const {
        std::vector<std::string> queries;
        for (const sim::LoggedRequest& r : nas->Requests())
            if (r.act == act) queries.push_back(r.query);
        return queries;
    }
};

}  // namespace tandrel::testing
