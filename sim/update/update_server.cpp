/*
 * Serves a signed update manifest, its signature and an installer on a loopback address, with
 * settings for a wrong signature, altered bytes, a missing file and slow delivery. Start binds the
 * port, composes and signs the manifest with the resulting URL, fills the file map and only then
 * starts the serving thread. The request handler, Pause and RequestCount share one Running object,
 * whose mutex guards counts and stopping. Stop wakes paused transfers, ends the server loop and
 * joins the thread.
 */
#include "sim/update/update_server.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "sim/server/http_server.h"
#include "sim/tls/tls_identity.h"
#include "updater/installer_check.h"
#include "updater/manifest_signature.h"
#include "updater/update_manifest.h"

namespace tandrel::sim {
namespace {

constexpr size_t kPiece = 256;

std::string PrettyPrinted(const std::string& oneLine) {
    // Every member on a line of its own: only the first line, "{", reaches the reader.
    std::string text;
    for (char c : oneLine) {
        text += c;
        if (c == '{' || c == ',') text += "\n  ";
    }
    return text;
}

}  // namespace

bool IsLoopbackAddress(std::string_view address) {
    return address == "::1" || address == "localhost" || address.starts_with("127.");
}

// Held by unique_ptr, so its address stays the same when Start moves it into running_; the handler
// and the thread keep raw pointers to it.
struct UpdateServer::Running {
    std::unique_ptr<TlsIdentity> tls;  // outlives the server that serves with it
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::map<std::string, std::string> files;  // path to bytes; fixed before serving starts
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::map<std::string, int> counts;

    // Waits the pause unless the server stops meanwhile; false when it stops.
    bool Pause(int millis) {
        std::unique_lock lock(mutex);
        // The predicate catches a stop that came before the wait began, whose notify would
        // otherwise be missed, and ignores spurious wakeups.
        wake.wait_for(lock, std::chrono::milliseconds(millis), [this] { return stopping; });
        return !stopping;
    }
};

UpdateServer::UpdateServer(UpdateServerConfig config) : config_(std::move(config)) {}

UpdateServer::~UpdateServer() {
    Stop();
}

std::string UpdateServer::BaseUrl() const {
    // A colon marks an IPv6 address, which a URL needs in brackets to tell its colons from the one
    // before the port.
    const bool v6 = config_.address.find(':') != std::string::npos;
    // Start uses the same test to decide on TLS. The two must agree, or the manifest's link would
    // name the wrong scheme.
    const bool https = !config_.certificatePem.empty() && !config_.certificateKeyPem.empty();
    return (https ? "https://" : "http://") + (v6 ? "[" + config_.address + "]" : config_.address) +
           ":" + std::to_string(port_);
}

std::string UpdateServer::InstallerPath() const {
    return "/" + config_.product + "_Update.deb";
}

// Requests answered with 404 are counted too, and the counts can still be read after Stop.
int UpdateServer::RequestCount(std::string_view path) const {
    if (!running_) return 0;
    std::lock_guard lock(running_->mutex);
    auto found = running_->counts.find(std::string(path));
    return found == running_->counts.end() ? 0 : found->second;
}

bool UpdateServer::Start(std::string* error) {
    if (running_) return true;
    if (!IsLoopbackAddress(config_.address)) {
        *error = "the update server listens on loopback only";
        return false;
    }
    // A client that hangs up must cost a failed write; the serving threads inherit the mask.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    // The mask also stays in place on the thread that called Start.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    auto running = std::make_unique<Running>();
    if (!config_.certificatePem.empty() && !config_.certificateKeyPem.empty()) {
        running->tls =
            TlsIdentity::FromPem(config_.certificatePem, config_.certificateKeyPem, error);
        if (!running->tls) return false;
    }
    running->server = MakeHttpServer(running->tls.get(), error);
    if (!running->server) return false;
    httplib::Server& server = *running->server;
    // Port 0 lets the system choose. Binding comes before the manifest because BaseUrl needs the
    // real port for the link.
    port_ = config_.port == 0
                ? server.bind_to_any_port(config_.address)
                : (server.bind_to_port(config_.address, config_.port) ? config_.port : -1);
    if (port_ <= 0) {
        *error = "cannot listen on " + config_.address;
        return false;
    }

    updater::ManifestEntry entry;
    entry.version = config_.version;
    entry.link = BaseUrl() + InstallerPath();
    entry.releaseNotes = config_.releaseNotes;
    entry.size = static_cast<std::int64_t>(config_.installer.size());
    entry.sha256 = updater::Sha256Hex(config_.installer);
    std::string manifest = updater::ComposeManifest({{config_.product, entry}});
    // Done before signing, so the signature covers the exact bytes that are served.
    if (config_.prettyManifest) manifest = PrettyPrinted(manifest);
    std::string signature;
    if (config_.badSignature) {
        // A fresh key gives a well-formed signature that does not verify against the public half
        // of config_.privateKeyPem.
        std::string otherKey;
        updater::PublicKey unused{};
        if (!updater::GenerateSigningKey(&otherKey, &unused, error)) return false;
        signature = updater::SignManifest(manifest, otherKey, error);
    } else {
        signature = updater::SignManifest(manifest, config_.privateKeyPem, error);
    }
    if (signature.empty()) return false;
    std::string installer = config_.installer;
    // The manifest already holds the size and hash of the intact installer. Changing one byte,
    // number 500 of 1000 for instance, keeps the size right, so only the hash shows the
    // difference.
    if (config_.tamperedInstaller && !installer.empty()) installer[installer.size() / 2] ^= 0x5a;

    const std::string manifestPath = "/" + config_.manifestName;
    running->files[manifestPath] = manifest;
    running->files[manifestPath + ".sig"] = signature;
    running->files[InstallerPath()] = installer;
    // Removed after signing, so the files that remain are the same as on a complete server.
    if (config_.missing == "manifest") running->files.erase(manifestPath);
    if (config_.missing == "signature") running->files.erase(manifestPath + ".sig");
    if (config_.missing == "installer") running->files.erase(InstallerPath());

    Running* state = running.get();
    const int slow = config_.slowMillis;
    server.Get(".*", [state, slow](const httplib::Request& request, httplib::Response& response) {
        {
            // Requests run on several worker threads, so the count needs the lock; files does not,
            // as it no longer changes.
            std::lock_guard lock(state->mutex);
            ++state->counts[request.path];
        }
        auto found = state->files.find(request.path);
        if (found == state->files.end()) {
            response.status = 404;
            response.set_content("not found\n", "text/plain");
            return;
        }
        const std::string& bytes = found->second;
        if (slow <= 0) {
            response.set_content(bytes, "application/octet-stream");
            return;
        }
        // The provider runs after this handler has returned. `bytes` refers to the string inside
        // state->files, which is still there then.
        response.set_content_provider(
            bytes.size(), "application/octet-stream",
            [state, slow, &bytes](size_t offset, size_t, httplib::DataSink& sink) {
                // Each call waits once and sends at most 256 bytes, so 1000 bytes take four
                // pauses: three full pieces and one of 232. Returning false abandons the transfer.
                if (!state->Pause(slow)) return false;
                const size_t n = std::min(kPiece, bytes.size() - offset);
                return sink.write(bytes.data() + offset, n);
            });
    });
    server.set_keep_alive_max_count(1);
    // Bound and listening already: connections wait in the backlog until the loop takes them.
    running->thread = std::thread([state] { state->server->listen_after_bind(); });
    // stop() only ends a loop that runs: wait for it, so an early Stop cannot be lost.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    running_ = std::move(running);
    return true;
}

void UpdateServer::Stop() {
    if (!running_) return;
    {
        // Set under the mutex, so a Pause between its test and its wait cannot miss the change.
        std::lock_guard lock(running_->mutex);
        running_->stopping = true;
    }
    // Wakes paused transfers before the join below, which would otherwise wait for their pauses to
    // run out.
    running_->wake.notify_all();
    running_->server->stop();
    // Not joinable on a second Stop, as when the destructor follows an explicit call.
    if (running_->thread.joinable()) running_->thread.join();
}

}  // namespace tandrel::sim
