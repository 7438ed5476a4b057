#pragma once
// One update check and one installer download for a product, with everything verified: the
// manifest's signature before it is read, the installer's size and SHA-256 before it may run.
// Plain C++, called on worker threads.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "updater/manifest_signature.h"
#include "updater/update_download.h"
#include "updater/update_manifest.h"
#include "updater/updater_settings.h"

namespace tandrel::updater {

// What a check needs to know, fixed at start-up.
struct UpdateContext {
    std::string product;
    std::string installedVersion;  // "RD_Version" or the "-ver" argument
    UpdaterSettings settings;
    std::vector<PublicKey> trustedKeys;
    std::string folder;  // UpdateFolder()
    // The install helper (skyren-install) beside skyren; empty: where the package installs it.
    std::string installHelper;
};

enum class CheckResult {
    kUpdate,     // a newer version, `entry` holds it
    kUpToDate,   // the manifest verified but offers nothing newer for the product
    kFailed,     // no manifest, or one whose signature did not verify
    kCancelled,  // Stop
};

struct CheckOutcome {
    CheckResult result = CheckResult::kFailed;
    ManifestEntry entry;
    std::string why;  // for the trace
};

using ProgressFn = std::function<void(long long received, long long expected)>;

// Downloads the manifest and its signature, verifies it against the trusted keys, keeps it in
// the manifest file and reads the product's member.
CheckOutcome CheckForUpdate(const UpdateContext& context,
                            const std::shared_ptr<TransferCancel>& cancel = nullptr,
                            const ProgressFn& progress = {});

// True when a verified manifest offers a newer version; `entry` receives it.
bool FetchManifestSilently(const UpdateContext& context, ManifestEntry* entry,
                           const std::shared_ptr<TransferCancel>& cancel = nullptr);

struct InstallerOutcome {
    DownloadResult result = DownloadResult::kFailed;
    std::string path;  // the verified installer; empty unless result is kOk
    std::string why;
};

// Downloads the entry's installer into the update folder and checks it; an installer that does
// not match the manifest is deleted and the outcome is kFailed.
InstallerOutcome DownloadInstaller(const UpdateContext& context, const ManifestEntry& entry,
                                   const std::shared_ptr<TransferCancel>& cancel = nullptr,
                                   const ProgressFn& progress = {});

// Where the package installs the install helper.
inline constexpr std::string_view kInstalledHelper = "/usr/libexec/velmora/skyren-install";

// The package the product is installed from: its name in lower case.
std::string ProductPackage(std::string_view product);

// The program and arguments that install `installerPath`, the verified download of `entry`:
// the install helper through the desktop's privilege prompt (pkexec), which installs its own
// copy only if that copy has the entry's size and SHA-256 and is the product's package at the
// entry's version; or, in builds with the test hooks, the settings' test installer with the
// same arguments (install_request.h).
std::vector<std::string> InstallerCommand(const UpdateContext& context,
                                          const std::string& installerPath,
                                          const ManifestEntry& entry);

}  // namespace tandrel::updater
