#pragma once
// A small libcurl client for checking the simulated NAS from the outside, over real sockets.

#include <curl/curl.h>
#include <json/value.h>
#include <json/writer.h>

#include <optional>
#include <string>

namespace tandrel::sim::testing {

struct ProbeRequest {
    std::string url;
    std::optional<std::string> postBody;  // nullopt: GET; may hold any bytes
    std::string contentType;              // POST only; empty: libcurl's form default
    std::string caFile;                   // HTTPS: trust this file's certificates only
    std::string pin;                      // HTTPS: CURLOPT_PINNEDPUBLICKEY
    bool verifyPeer = true;
    long timeoutMs = 0;  // 0: none
};

struct ProbeReply {
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string body;
    std::string contentType;
};

ProbeReply Fetch(const ProbeRequest& request);

// The reply body as JSON; null when it is not JSON.
Json::Value ParseJson(const std::string& body);

}  // namespace tandrel::sim::testing
