#pragma once
// The update server for tests and the demo: on loopback only, it serves a signed manifest, its
// detached signature and an installer, with switches for the failures the updater must survive.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel::sim {

struct UpdateServerConfig {
    std::string address = "127.0.0.1";  // loopback addresses only
    int port = 0;                       // 0: any free port
    std::string privateKeyPem;          // signs the manifest
    std::string product = "Tandrel";
    std::string version = "9.0.0.0";
    std::vector<std::string> releaseNotes;
    std::string installer;  // the installer's bytes
    std::string manifestName = "update_app_win.json";
    // HTTPS with this certificate (and its chain) and key when both are set; plain HTTP else.
    std::string certificatePem;
    std::string certificateKeyPem;

    // Failures on demand.
    bool tamperedInstaller = false;  // serves bytes other than those the manifest describes
    bool badSignature = false;       // the signature is made by a key nobody trusts
    bool prettyManifest = false;     // the manifest spread over several lines
    int slowMillis = 0;              // a pause before each 256 bytes of every reply
    std::string missing;             // "manifest", "signature" or "installer": answered 404
};

class UpdateServer {
  public:
    explicit UpdateServer(UpdateServerConfig config);
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    // Listens, composes and signs the manifest; returns once requests are accepted.
    bool Start(std::string* error);
    // Ends slow replies at once and waits for the serving threads.
    void Stop();

    int port() const { return port_; }
    std::string BaseUrl() const;        // "http://127.0.0.1:<port>"
    std::string InstallerPath() const;  // "/<product>_Update.deb"
    // Replies sent or begun for one path ("/update_app_win.json", ...).
    int RequestCount(std::string_view path) const;

  private:
    struct Running;

    UpdateServerConfig config_;
    int port_ = 0;
    std::unique_ptr<Running> running_;
};

// True for 127.0.0.0/8 and ::1 written out.
bool IsLoopbackAddress(std::string_view address);

}  // namespace tandrel::sim
