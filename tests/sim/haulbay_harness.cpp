/*
 * Starts a simulated NAS on a manual clock, logs in, and turns each helper call into an HTTP
 * request that carries the session id from that login. Replies come back as parsed JSON, null when
 * the body is not JSON, so tests can pass them straight to Succeeded or ErrorCode. Adding a sample
 * takes two requests, because the second needs the value handed out by the first.
 */
#include "tests/sim/haulbay_harness.h"

namespace tandrel::sim::testing {
namespace {

// The uploaded content must not contain this text after a line break and "--", or the part would
// end early.
constexpr const char* kBoundary = "------------------------nassimtestboundary";

// The clock is set before `configure` runs, so a test may still replace it. The check is needed
// because calling an empty std::function throws.
SimConfig Configured(const ManualClock& clock, const std::function<void(SimConfig&)>& configure) {
    SimConfig config = StandardConfig();
    config.clock = clock.AsClock();
    if (configure) {
        configure(config);
    }
    return config;
}

}  // namespace

// The letter and digit ranges are spelled out so that the locale plays no part. The unsigned copy
// keeps the table index between 0 and 15 for bytes above 0x7F: E9 gives 14 and 9, hence "%E9".
std::string Escaped(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out += '%';
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

// `clock_` is declared before `nas_` in the class and so exists when the configuration takes its
// clock from it; that order must stay.
HaulbayHarness::HaulbayHarness(const std::function<void(SimConfig&)>& configure)
    : nas_(Configured(clock_, configure)) {
    // Without a started server there is no login, the session id stays empty and ready() is false.
    if (nas_.started()) {
        sid_ = nas_.Login("account=alice&password=wonder+land");
    }
}

Json::Value HaulbayHarness::Downloads(const std::string& act, const std::string& body) {
    return nas_.PostAct(kDownloadsPath, act, sid_, body);
}

Json::Value HaulbayHarness::Search(const std::string& act, const std::string& body) {
    return nas_.PostAct(kSearchPath, act, sid_, body);
}

// torrent-list answers GET only, so this cannot go through PostAct as Downloads does.
Json::Value HaulbayHarness::List(const std::string& query) {
    return ParseJson(
        nas_.Get(std::string(kDownloadsPath) + "?act=torrent-list&sid=" + sid_ + "&" + query).body);
}

Json::Value HaulbayHarness::Tree(const std::string& escapedNode) {
    return ParseJson(
        nas_.Get(std::string(kExplorerPath) + "?act=get_tree&sid=" + sid_ + "&node=" + escapedNode)
            .body);
}

Json::Value HaulbayHarness::CreateDir(const std::string& body) {
    return nas_.PostAct(kExplorerPath, "createdir", sid_, body);
}

Json::Value HaulbayHarness::Upload(const std::string& content, const std::string& fileName) {
    ProbeRequest request;
    request.url = nas_.Url(std::string(kUploadPath) + "?act=torrent-upload&sid=" + sid_);
    request.contentType = std::string("multipart/form-data; boundary=") + kBoundary;
    request.postBody = std::string("--") + kBoundary + "\r\n" +
                       "Content-Disposition: form-data; name=\"" + fileName + "\"; filename=\"" +
                       fileName + "\"\r\n" + "Content-Type: application/octet-stream\r\n\r\n" +
                       content + "\r\n--" + kBoundary + "--\r\n";
    return ParseJson(Fetch(request).body);
}

std::string HaulbayHarness::SampleUrl(const std::string& name) const {
    return nas_.Url("/sim/torrents/" + name + ".torrent");
}

std::string HaulbayHarness::SampleBytes(const std::string& name) {
    return nas_.Get("/sim/torrents/" + name + ".torrent").body;
}

// `extra` is appended as it is and must begin with '&'. A failure in either step gives 0, which
// tests use as "no task".
int HaulbayHarness::AddSample(const std::string& name, const std::string& extra) {
    const Json::Value handed = Downloads("torrent-add-url", "url=" + Escaped(SampleUrl(name)));
    if (!Succeeded(handed)) {
        return 0;
    }
    const Json::Value added =
        Downloads("torrent-add", "torrent=" + Escaped(handed["torrent"].asString()) + extra);
    return Succeeded(added) ? added["id"].asInt() : 0;
}

// BitTorrent and link tasks number themselves separately, so id 1 may occur twice and the type has
// to decide.
Json::Value HaulbayHarness::FindTask(int id, bool bitTorrent) {
    const Json::Value reply = List();
    for (const Json::Value& task : reply["files"]) {
        if (task["id"].asInt() == id && (task["type"].asString() == "BT") == bitTorrent) {
            return task;
        }
    }
    return Json::Value();
}

}  // namespace tandrel::sim::testing
