// update-sim: the update server on loopback, for the demo and manual tests of the updater.
//   update-sim --key PRIVATE.pem --installer FILE [--product NAME] [--version X.Y.Z.W]
//              [--note TEXT]... [--port N] [--address 127.0.0.1] [--manifest-name NAME]
//              [--tampered-installer] [--bad-signature] [--pretty-manifest] [--slow MS]
//              [--missing manifest|signature|installer]
//              [--registry FILE [--test-installer PROGRAM]]
// Prints "http=<port>" once it listens; SIGINT or SIGTERM end it. With --registry it writes the
// updater's settings for the product into that registry store: this server, its key as the test
// key (trusted only by builds with the updater's test hooks), and the test installer.

#include <signal.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/text/text_codec.h"
#include "platform/registry/registry_store.h"
#include "sim/update/update_server.h"
#include "updater/file_bytes.h"
#include "updater/manifest_signature.h"
#include "updater/updater_settings.h"

namespace {

// Turns the command line into an UpdateServerConfig, loads the key and the installer into it,
// starts the server and then sleeps until SIGINT or SIGTERM. The registry settings are written
// after Start, because they hold the server's base URL and with port 0 the number is not known
// before it listens. The port is printed last, so whoever waits for that line finds the registry
// already filled. Bad arguments and unreadable files end with status 2, a failed start or failed
// settings with 1, a signal with 0.
bool WriteSettings(const std::string& registry, const tandrel::sim::UpdateServer& server,
                   const tandrel::sim::UpdateServerConfig& config, const std::string& installer) {
    using namespace tandrel;
    std::optional<updater::PublicKey> key = updater::PublicKeyOf(config.privateKeyPem);
    platform::RegistryOpenResult opened = platform::RegistryStore::Open(registry);
    // A private key that gives no public key, or a store that does not open, ends the work here,
    // before a value is set.
    if (!key || !opened.store) return false;
    platform::RegistryStore& store = *opened.store;
    const std::u16string path = updater::UpdaterKeyPath(config.product);
    // From here ok carries the first failure along: && keeps the later writes from running, but
    // those already made are not undone. If the second SetString fails, the server's URL is in the
    // store and the test key is not.
    bool ok = store.CreateKey(path) == platform::RegStatus::kOk;
    ok = ok && store.SetString(path, u"RD_Skyren_Server", FromUtf8(server.BaseUrl())) ==
                   platform::RegStatus::kOk;
    ok =
        ok && store.SetString(path, u"Test_Public_Key", FromUtf8(updater::EncodePublicKey(*key))) ==
                  platform::RegStatus::kOk;
    // Without --test-installer the value is left alone rather than set to an empty string.
    if (!installer.empty()) {
        ok = ok && store.SetString(path, u"Test_Installer", FromUtf8(installer)) ==
                       platform::RegStatus::kOk;
    }
    return ok;
}

// Returns the exit status, so main can report and leave in one statement.
int Usage(const char* why) {
    std::fprintf(stderr,
                 "update-sim: %s\nusage: update-sim --key PRIVATE.pem --installer FILE "
                 "[--product NAME] [--version X.Y.Z.W] [--note TEXT]... [--port N] "
                 "[--address ADDR] [--manifest-name NAME] [--tampered-installer] "
                 "[--bad-signature] [--pretty-manifest] [--slow MS] "
                 "[--missing manifest|signature|installer] "
                 "[--registry FILE [--test-installer PROGRAM]]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using tandrel::sim::UpdateServerConfig;
    UpdateServerConfig config;
    std::string keyPath, installerPath, registryPath, testInstaller;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read the
        // value as an option. arg was bound to the option before i moved and args does not change,
        // so the error message below still names the option.
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        std::string number;
        bool ok = true;
        if (arg == "--key") {
            ok = value(&keyPath);
        } else if (arg == "--installer") {
            ok = value(&installerPath);
        } else if (arg == "--product") {
            ok = value(&config.product);
        } else if (arg == "--version") {
            ok = value(&config.version);
        } else if (arg == "--note") {
            // When --note comes last an empty note is added, but ok is then false and the program
            // ends before the config is used.
            ok = value(&number);
            config.releaseNotes.push_back(number);
        } else if (arg == "--address") {
            ok = value(&config.address);
        } else if (arg == "--manifest-name") {
            ok = value(&config.manifestName);
        } else if (arg == "--registry") {
            ok = value(&registryPath);
        } else if (arg == "--test-installer") {
            ok = value(&testInstaller);
        } else if (arg == "--missing") {
            ok = value(&config.missing);
        } else if (arg == "--port" || arg == "--slow") {
            // A missing value leaves number empty, and std::stoi throws on that as it does on text
            // without digits or a number too large for int, so these cases end in the same
            // message.
            ok = value(&number);
            try {
                (arg == "--port" ? config.port : config.slowMillis) = std::stoi(number);
            } catch (const std::exception&) {
                ok = false;
            }
        } else if (arg == "--tampered-installer") {
            config.tamperedInstaller = true;
        } else if (arg == "--bad-signature") {
            config.badSignature = true;
        } else if (arg == "--pretty-manifest") {
            config.prettyManifest = true;
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
        if (!ok) return Usage(("bad value for " + arg).c_str());
    }
    if (keyPath.empty() || installerPath.empty()) return Usage("--key and --installer are needed");
    if (!tandrel::updater::ReadFileBytes(keyPath, &config.privateKeyPem))
        return Usage("cannot read the key");
    if (!tandrel::updater::ReadFileBytes(installerPath, &config.installer))
        return Usage("cannot read the installer");

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before Start, because threads inherit the mask of the thread that makes them. Were
    // the signals left open, their default action would end the process without reaching Stop.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The server gets a copy of config, so WriteSettings can still read the key and the product
    // from this one.
    tandrel::sim::UpdateServer server(config);
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "update-sim: %s\n", error.c_str());
        return 1;
    }
    if (!registryPath.empty() && !WriteSettings(registryPath, server, config, testInstaller)) {
        std::fprintf(stderr, "update-sim: cannot write the settings into %s\n",
                     registryPath.c_str());
        return 1;
    }
    std::printf("http=%d\n", server.port());
    // Output to a pipe is held in a buffer; without the flush a script reading the port would wait
    // until the program ends.
    std::fflush(stdout);
    int received = 0;
    // A signal that came since the mask was set is still pending and is taken here at once, so an
    // early Ctrl-C is not lost.
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}
