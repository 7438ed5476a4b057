#pragma once
// A simulated NAS on loopback: the web API acts the client uses, served over HTTP and HTTPS, with
// switches for every failure the client has to survive and a log of what arrived on the wire.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tandrel::sim {

struct SimAccount {
    std::string name;
    std::string password;
    bool haulbayRight = true;
    bool admin = false;
};

// What a switched act answers instead of its normal reply.
enum class FailMode {
    None,
    Html404,          // HTTP 404, <title>404 Not Found</title>
    Html500,          // HTTP 500, <title>500 Internal Server Error</title>
    HtmlNoTitle,      // an HTML page without any <title>
    NoSuccessMember,  // JSON that lacks "success"
    SessionExpired,   // {"success":false,"error_code":5000}
    Fail,             // {"success":false}
    FailWithCode,     // {"success":false,"error_code":N}
    EmptySuccess,     // {"success":true} and nothing else (details of a magnet without metadata)
    Silent,           // the connection is taken and the request read, then nothing is sent
                      // until the switch is cleared or the simulator stops
    // A broken or hostile NAS (sim/router/hostile_replies.h). The switch's number, when not 0,
    // sets the size in bytes or the pace in milliseconds.
    ManyValues,          // strict JSON of millions of tiny values ("0," repeated; bytes)
    ManyValuesTolerant,  // "{}," repeated after a comment, which only the tolerant reader reads
    LongNames,           // 100,000 tasks whose long names fill the reply (bytes)
    Oversize,            // a body above the client's reply cap, its length announced (bytes)
    Drip,                // a reply sent one byte at a time (milliseconds per byte, default 1000)
    Malformed,           // JSON cut off in the middle
    HugeNumber,          // JSON with a number beyond any range (1e999)
    Redirect,            // HTTP 302 to another address, with a small HTML page
};

struct FailureSwitch {
    std::string act;  // "" = every request
    FailMode mode = FailMode::None;
    int errorCode = 0;  // FailWithCode's code, or a hostile reply's size or pace
};

// One request as it arrived: the raw query and body bytes, untouched.
struct LoggedRequest {
    bool https = false;
    std::string method;
    std::string path;   // the raw path, before '?'
    std::string act;    // the decoded "act" query value; empty when absent
    std::string query;  // the raw query string after '?', exactly as received
    std::string body;   // the raw body bytes, exactly as received
    std::string contentType;
};

struct SimConfig {
    std::string bindAddress = "127.0.0.1";  // loopback only: 127.0.0.0/8 or ::1
    int httpPort = 0;                       // 0 = pick a free port
    int httpsPort = 0;                      // 0 = pick a free port, -1 = no HTTPS listener
    std::string certFile, keyFile;          // PEM; empty = a self-signed certificate made at start
    std::vector<SimAccount> accounts;
    bool haulbayInstalled = true, haulbayEnabled = true;
    // Initial switches; the setters below change them while running.
    std::vector<FailureSwitch> failures;
    std::chrono::milliseconds replyDelay{0};
    // Told of every request as it arrives, on the serving thread. Must be thread-safe.
    std::function<void(const LoggedRequest&)> onRequest;

    // Haulbay's data.
    // The NAS's clock: tasks, feeds and searches move only as it runs. Empty = the system clock;
    // tests pass one they move by hand. Called under the state's lock: it must not block.
    std::function<std::chrono::system_clock::time_point()> clock;
    bool sampleData = false;         // folders, tasks, feeds, filters and a search for demos
    std::size_t generatedTasks = 0;  // that many more tasks, for benchmarks (at most 100000)
    // The generated tasks all download at once, so every speed and percent keeps changing
    // (whole-program benchmarks); otherwise most of them are finished or waiting.
    bool generatedTasksMove = false;
    bool generatedTasksStill = false;    // none downloads or seeds: every list reply is the same
    std::size_t generatedNameBytes = 0;  // generated task and feed names filled up to this
    std::size_t generatedFeeds = 0;      // made-up feeds past the NAS's limit (benchmarks)
    std::size_t generatedSearches = 0;   // made-up searches past the NAS's limit
    // Loaded by Start() when the file exists (instead of the sample and generated data), written
    // by SaveState(). Empty: nothing is kept.
    std::string stateFile;
    std::uint64_t volumeBytes =
        std::uint64_t{16} * 1000 * 1000 * 1000 * 1000;  // the shares' volume
};

inline constexpr std::size_t kMostGeneratedTasks = 100000;  // also feeds and searches
inline constexpr std::size_t kLongestGeneratedName = 4 * 1024 * 1024;

class NasSimulator {
  public:
    explicit NasSimulator(SimConfig config);
    ~NasSimulator();  // stops
    NasSimulator(const NasSimulator&) = delete;
    NasSimulator& operator=(const NasSimulator&) = delete;

    // Binds and starts both listeners; returns once they accept connections.
    bool Start(std::string* error);
    void Stop();

    int httpPort() const;
    int httpsPort() const;               // -1 without an HTTPS listener
    std::string certificatePem() const;  // the serving certificate
    // "sha256//" + base64(SHA-256 of the DER SubjectPublicKeyInfo), libcurl's pin format.
    std::string publicKeyPin() const;

    std::vector<LoggedRequest> Requests() const;
    void ClearRequests();

    // Switches: thread-safe, effective for the next request. `errorCode`: see FailureSwitch.
    void SetFailure(const std::string& act, FailMode mode, int errorCode = 0);
    void ClearFailures();
    // Held before answering; a very long delay is a NAS that never answers. Stop() releases it.
    void SetReplyDelay(std::chrono::milliseconds delay);
    // false: the listeners close, connections are refused; true: listen again on the same ports.
    // Returns false when a port could not be taken again.
    bool SetAcceptingConnections(bool accept);
    void SetHaulbay(bool installed, bool enabled);
    void SetAccountRight(const std::string& account, bool haulbayRight);
    void ExpireSessions();  // every session id becomes invalid

    // Writes Haulbay's state to the configured state file (atomically). False, with the reason,
    // when there is no state file or it cannot be written.
    bool SaveState(std::string* error);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tandrel::sim
