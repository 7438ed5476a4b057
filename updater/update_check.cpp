/*
 * Runs the updater's network steps and builds the command that installs the result. A check
 * fetches the manifest and then its signature, verifies the pair, and only then stores and parses
 * the manifest. The entry it yields drives the installer download, whose size and digest must
 * match before a path is handed out. That path and the same entry then go into the install
 * command. The functions share no state beyond the context passed in, so the caller carries the
 * entry from one step to the next.
 */
#include "updater/update_check.h"

#include <unistd.h>

#include "updater/file_bytes.h"
#include "updater/helper/install_request.h"
#include "updater/installer_check.h"
#include "updater/trusted_keys.h"
#include "updater/update_folder.h"

namespace tandrel::updater {
namespace {

// 1 << 20 is 1,048,576 bytes. Both limits bound what is held in memory before any signature has
// been verified.
constexpr std::int64_t kMaxManifestBytes = 1 << 20;
constexpr std::int64_t kMaxSignatureBytes = 1024;

DownloadRequest RequestFor(const UpdateContext& context, std::string url, std::int64_t maxBytes,
                           const std::shared_ptr<TransferCancel>& cancel,
                           const ProgressFn& progress) {
    // The stall time-out isn't set here, so each transfer keeps the request's default of 60
    // seconds.
    DownloadRequest request;
    request.url = std::move(url);
    request.caFile = context.settings.caFile;
    request.maxBytes = maxBytes;
    request.cancel = cancel;
    request.progress = progress;
    return request;
}

// Keeps the verified manifest where the user can look at it; failing to is no error.
void KeepManifest(const UpdateContext& context, const std::string& manifest) {
    if (context.folder.empty()) return;
    const std::string path = ManifestPath(context.folder, context.settings.manifestName);
    // Removing the previous manifest first keeps a failed write from leaving an older one that
    // looks current.
    unlink(path.c_str());
    WriteNewFile(path, manifest, 0600);
}

CheckOutcome Outcome(CheckResult result, std::string why) {
    CheckOutcome outcome;
    outcome.result = result;
    outcome.why = std::move(why);
    return outcome;
}

// Meant for results other than kOk: whatever is not a cancellation maps to kFailed.
CheckResult FromDownload(DownloadResult result) {
    return result == DownloadResult::kCancelled ? CheckResult::kCancelled : CheckResult::kFailed;
}

}  // namespace

CheckOutcome CheckForUpdate(const UpdateContext& context,
                            const std::shared_ptr<TransferCancel>& cancel,
                            const ProgressFn& progress) {
    const std::string url = ManifestUrl(context.settings);
    std::string manifest, signature, error;
    DownloadResult got = DownloadToMemory(
        RequestFor(context, url, kMaxManifestBytes, cancel, progress), &manifest, &error);
    if (got != DownloadResult::kOk) return Outcome(FromDownload(got), "manifest: " + error);
    // No progress callback here, so the caller's progress covers the manifest alone and does not
    // start again for the signature.
    got = DownloadToMemory(
        RequestFor(context, SignatureUrl(url), kMaxSignatureBytes, cancel, nullptr), &signature,
        &error);
    if (got != DownloadResult::kOk) return Outcome(FromDownload(got), "signature: " + error);
    if (!VerifyManifestSignature(manifest, signature, context.trustedKeys)) {
        return Outcome(CheckResult::kFailed, "the manifest's signature does not verify");
    }
    // Must stay below the signature check: from here on the manifest's bytes are stored and
    // parsed.
    KeepManifest(context, manifest);

    std::string why;
    std::optional<ManifestEntry> entry = FindManifestEntry(manifest, context.product, &why);
    // A verified manifest without a usable member for the product counts as up to date, not as a
    // failure; `why` keeps the reason.
    if (!entry) return Outcome(CheckResult::kUpToDate, why);
    if (!CheckManifest(*entry, context.installedVersion)) {
        return Outcome(CheckResult::kUpToDate, "version " + entry->version + " is not newer");
    }
    CheckOutcome outcome = Outcome(CheckResult::kUpdate, {});
    outcome.entry = std::move(*entry);
    return outcome;
}

// Folds up to date, failed and cancelled into false and drops the reason. `entry` is written only
// on success, so the caller's value survives otherwise.
bool FetchManifestSilently(const UpdateContext& context, ManifestEntry* entry,
                           const std::shared_ptr<TransferCancel>& cancel) {
    CheckOutcome outcome = CheckForUpdate(context, cancel);
    if (outcome.result != CheckResult::kUpdate) return false;
    *entry = std::move(outcome.entry);
    return true;
}

InstallerOutcome DownloadInstaller(const UpdateContext& context, const ManifestEntry& entry,
                                   const std::shared_ptr<TransferCancel>& cancel,
                                   const ProgressFn& progress) {
    InstallerOutcome outcome;
    if (context.folder.empty()) {
        outcome.why = "no update folder";
        return outcome;
    }
    const std::string path = InstallerPath(context.folder, context.product);
    // Exactly the announced size may arrive; a longer reply ends the download.
    outcome.result = DownloadToFile(RequestFor(context, entry.link, entry.size, cancel, progress),
                                    path, &outcome.why);
    if (outcome.result != DownloadResult::kOk) return outcome;
    if (!VerifyInstaller(path, entry, &outcome.why)) {
        // The transfer itself ended with kOk, so the result has to be overwritten here;
        // VerifyInstaller has already deleted the file and set the reason.
        outcome.result = DownloadResult::kFailed;
        return outcome;
    }
    // Set only after both checks pass, so a non-empty path means a verified installer.
    outcome.path = path;
    return outcome;
}

std::string ProductPackage(std::string_view product) {
    std::string name(product);
    // Changes ASCII letters only, whatever the locale: "Skyren-2" becomes "skyren-2".
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

std::vector<std::string> InstallerCommand(const UpdateContext& context,
                                          const std::string& installerPath,
                                          const ManifestEntry& entry) {
    InstallRequest request;
    request.file = installerPath;
    request.size = entry.size;
    request.sha256 = entry.sha256;
    request.package = ProductPackage(context.product);
    request.version = entry.version;
    std::vector<std::string> command;
    // The setting alone has no effect: without the test hooks built in, the command goes through
    // pkexec.
    if (TestHooksBuiltIn() && !context.settings.testInstaller.empty()) {
        command = {context.settings.testInstaller};
    } else {
        command = {"/usr/bin/pkexec", context.installHelper.empty() ? std::string(kInstalledHelper)
                                                                    : context.installHelper};
    }
    // Size, digest, package and version travel with the path, and both commands get the same
    // arguments, appended after the program.
    const std::vector<std::string> args = InstallArguments(request);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

}  // namespace tandrel::updater
