/*
 * Runs one simulator per harness and turns test calls into HTTP requests to it on 127.0.0.1. An
 * act call builds its query, goes through Post or Get to Url and Fetch, and returns the body
 * parsed as JSON. Login is such an act, reduced to the sid.
 */
#include "tests/sim/sim_harness.h"

namespace tandrel::sim::testing {

SimConfig StandardConfig() {
    SimConfig config;
    config.httpsPort = -1;
    config.accounts = {
        {"alice", "wonder land", true, false},
        {"bob", "builder", false, false},
        {"root", "toor", true, true},
    };
    return config;
}

SimHarness::SimHarness(SimConfig config) : sim_(std::make_unique<NasSimulator>(std::move(config))) {
    // A failed start is only recorded, so callers must check started() before making requests.
    started_ = sim_->Start(&startError_);
}

std::string SimHarness::Url(const std::string& pathAndQuery, bool https) const {
    const int port = https ? sim_->httpsPort() : sim_->httpPort();
    return std::string(https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) +
           pathAndQuery;
}

ProbeReply SimHarness::Post(const std::string& pathAndQuery, const std::string& body) {
    ProbeRequest request;
    request.url = Url(pathAndQuery);
    request.postBody = body;
    return Fetch(request);
}

ProbeReply SimHarness::Get(const std::string& pathAndQuery) {
    ProbeRequest request;
    request.url = Url(pathAndQuery);
    return Fetch(request);
}

std::string SimHarness::Login(const std::string& formBody) {
    const Json::Value reply = PostAct(kLoginPath, "login", "", formBody);
    return reply.get("success", false).asBool() ? reply.get("sid", "").asString() : "";
}

Json::Value SimHarness::PostAct(const std::string& path, const std::string& act,
                                const std::string& sid, const std::string& body) {
    // Act and sid are not escaped here and must already fit a query. Act "logout" with sid "0123"
    // gives "?act=logout&sid=0123"; an empty sid leaves only "?act=logout".
    const std::string query = "?act=" + act + (sid.empty() ? "" : "&sid=" + sid);
    return ParseJson(Post(path + query, body).body);
}

Json::Value SimHarness::GetAct(const std::string& path, const std::string& act,
                               const std::string& sid) {
    const std::string query = "?act=" + act + (sid.empty() ? "" : "&sid=" + sid);
    return ParseJson(Get(path + query).body);
}

}  // namespace tandrel::sim::testing
