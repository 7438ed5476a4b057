#pragma once
// A simulated NAS on a clock the test moves, logged in as alice, with the calls the Haulbay tests
// make.

#include <json/value.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "tests/sim/sim_harness.h"

namespace tandrel::sim::testing {

inline constexpr const char* kDownloadsPath = "/apps/haulbay/btdlm.cgi";
inline constexpr const char* kSearchPath = "/apps/haulbay/btsearch.cgi";
inline constexpr const char* kUploadPath = "/apps/haulbay/upload.cgi";
inline constexpr const char* kExplorerPath = "/portal/apis/fileExplorer/fileExplorer.cgi";
// Monday 4 March 2024, 10:00:00 UTC.
inline constexpr std::int64_t kStartTime = 1709546400;

// The NAS's clock; it moves only when the test says so.
class ManualClock {
  public:
    ManualClock() : seconds_(std::make_shared<std::atomic<std::int64_t>>(kStartTime)) {}
    void Advance(std::int64_t seconds) { *seconds_ += seconds; }
    std::int64_t now() const { return *seconds_; }
    std::function<std::chrono::system_clock::time_point()> AsClock() const {
        auto seconds = seconds_;
        return [seconds] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(*seconds));
        };
    }

  private:
    std::shared_ptr<std::atomic<std::int64_t>> seconds_;
};

class HaulbayHarness {
  public:
    // StandardConfig() on the harness's clock, changed by `configure` before the start.
    explicit HaulbayHarness(const std::function<void(SimConfig&)>& configure = nullptr);

    bool ready() const { return nas_.started() && !sid_.empty(); }
    std::string problem() const { return nas_.startError(); }
    SimHarness& nas() { return nas_; }
    NasSimulator& sim() { return nas_.sim(); }
    const std::string& sid() const { return sid_; }
    ManualClock& clock() { return clock_; }

    Json::Value Downloads(const std::string& act, const std::string& body);
    Json::Value Search(const std::string& act, const std::string& body);
    Json::Value List(const std::string& query = "filter=&sortby=position&orderby=asc");
    Json::Value Tree(const std::string& escapedNode);
    Json::Value CreateDir(const std::string& body);
    // A multipart upload of one file part, as the client sends it.
    Json::Value Upload(const std::string& content, const std::string& fileName = "a.torrent");
    // The bytes nas-sim serves at /sim/torrents/NAME.torrent.
    std::string SampleBytes(const std::string& name);
    std::string SampleUrl(const std::string& name) const;
    // torrent-add-url of a sample, then torrent-add with `extra` fields; the new task's id or 0.
    int AddSample(const std::string& name, const std::string& extra = "");
    // The element of torrent-list's "files" whose id and type match; null when absent.
    Json::Value FindTask(int id, bool bitTorrent = true);
    void Advance(std::int64_t seconds) { clock_.Advance(seconds); }

  private:
    ManualClock clock_;
    SimHarness nas_;
    std::string sid_;
};

inline bool Succeeded(const Json::Value& reply) {
    return reply.isObject() && reply.get("success", false).asBool();
}
inline int ErrorCode(const Json::Value& reply) {
    return reply.isObject() ? reply.get("error_code", 0).asInt() : -1;
}
// "%2F" style escaping of every byte but letters, digits and "-._~".
std::string Escaped(const std::string& text);

}  // namespace tandrel::sim::testing
