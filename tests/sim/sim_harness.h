#pragma once
// A started simulator plus the calls most tests make against it.

#include <json/value.h>

#include <memory>
#include <string>

#include "sim/nas_simulator.h"
#include "tests/sim/http_probe.h"

namespace tandrel::sim::testing {

inline constexpr const char* kLoginPath = "/portal/apis/login.cgi";
inline constexpr const char* kAppManagerPath = "/portal/apis/bazaro/appman.cgi";
inline constexpr const char* kPrivilegePath = "/portal/apis/bazaro/privilege.cgi";

// A configuration with the accounts the tests use: "alice" (right to Haulbay), "bob" (none),
// "root" (administrator).
SimConfig StandardConfig();

class SimHarness {
  public:
    explicit SimHarness(SimConfig config = StandardConfig());
    bool started() const { return started_; }
    const std::string& startError() const { return startError_; }
    NasSimulator& sim() { return *sim_; }

    // "http://127.0.0.1:PORT" + pathAndQuery (or https with the HTTPS port).
    std::string Url(const std::string& pathAndQuery, bool https = false) const;
    ProbeReply Post(const std::string& pathAndQuery, const std::string& body);
    ProbeReply Get(const std::string& pathAndQuery);
    // The sid of a successful login; "" when the login fails.
    std::string Login(const std::string& formBody);
    // The JSON reply of an act, with "&sid=" appended to the query when `sid` is not empty.
    Json::Value PostAct(const std::string& path, const std::string& act, const std::string& sid,
                        const std::string& body);
    Json::Value GetAct(const std::string& path, const std::string& act, const std::string& sid);

  private:
    std::unique_ptr<NasSimulator> sim_;
    bool started_ = false;
    std::string startError_;
};

}  // namespace tandrel::sim::testing
