// Checks and installer downloads against the update server on loopback, with its failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <thread>

#include "api/transport/transfer_cancel.h"
#include "sim/certificates.h"
#include "sim/update/update_server.h"
#include "tests/registry/temp_folder.h"
#include "updater/helper/install_request.h"
#include "updater/installer_check.h"
#include "updater/update_check.h"
#include "updater/update_folder.h"

namespace tandrel::updater {
namespace {

// 5003 bytes. Taking 3 off the manifest's size, as one test does, leaves 5000, so exactly the
// "end" is too much.
const std::string kInstaller = std::string(5000, 'i') + "end";

// Sets the server's failure switches.
using Switches = std::function<void(sim::UpdateServerConfig&)>;
// For a server that answers properly: the config stays as Serve filled it in.
const Switches kNone = [](sim::UpdateServerConfig&) {};

class CheckAgainstServer : public ::testing::Test {
  protected:
    // Starts a server with a fresh signing key and points context_ at it, with that key as the
    // only trusted one. A test may call it again: the new server replaces the old one and the
    // context takes over its address and key. The folder is not emptied in between, and settings
    // such as caFile stay as they were.
    void Serve(const Switches& switches) {
        std::string pem;
        PublicKey key{};
        ASSERT_TRUE(GenerateSigningKey(&pem, &key));
        sim::UpdateServerConfig config;
        config.privateKeyPem = pem;
        config.version = "2.0.0.0";
        config.releaseNotes = {"Faster lists"};
        config.installer = kInstaller;
        // After the defaults, so that a switch can override them, and before the server is built
        // from the config.
        switches(config);
        server_ = std::make_unique<sim::UpdateServer>(config);
        std::string error;
        ASSERT_TRUE(server_->Start(&error)) << error;
        context_.product = "Tandrel";
        context_.installedVersion = "1.0.0.1";
        context_.settings.serverOverride = server_->BaseUrl();
        context_.trustedKeys = {key};
        context_.folder = folder_.path();
    }
    // Looks under the name a successful download returns as its path, so false means that no
    // installer was kept there.
    bool InstallerLeft() const {
        return access(InstallerPath(folder_.path(), "Tandrel").c_str(), F_OK) == 0;
    }

    // Members are destroyed in reverse order, so the folder outlives the server and the context.
    testing::TempFolder folder_;
    std::unique_ptr<sim::UpdateServer> server_;
    UpdateContext context_;
};

// Follows one update all the way: the check downloads the manifest and offers its entry, and that
// entry then drives the download and the verification of the installer.
TEST_F(CheckAgainstServer, GoodPathOffersTheUpdateAndKeepsAVerifiedInstaller) {
    Serve(kNone);
    // Stays 0 unless the progress callback is called with bytes received.
    long long lastReceived = 0;
    CheckOutcome check = CheckForUpdate(
        context_, nullptr, [&](long long received, long long) { lastReceived = received; });
    ASSERT_EQ(check.result, CheckResult::kUpdate) << check.why;
    EXPECT_EQ(check.entry.version, "2.0.0.0");
    EXPECT_GT(lastReceived, 0);
    // The manifest stays in the update folder after the check.
    EXPECT_EQ(access(ManifestPath(folder_.path(), "update_app_win.json").c_str(), F_OK), 0);

    // Takes the total from the progress callback, which must be the full 5003 bytes and not just
    // what has arrived so far.
    long long expected = 0;
    InstallerOutcome got = DownloadInstaller(context_, check.entry, nullptr,
                                             [&](long long, long long total) { expected = total; });
    ASSERT_EQ(got.result, DownloadResult::kOk) << got.why;
    EXPECT_EQ(got.path, InstallerPath(folder_.path(), "Tandrel"));
    EXPECT_EQ(expected, static_cast<long long>(kInstaller.size()));
    EXPECT_TRUE(VerifyInstaller(got.path, check.entry));

    ManifestEntry silent;
    EXPECT_TRUE(FetchManifestSilently(context_, &silent));
    context_.installedVersion = "9.9";  // "RD_Version" 9.9
    EXPECT_FALSE(FetchManifestSilently(context_, &silent));
    EXPECT_EQ(CheckForUpdate(context_).result, CheckResult::kUpToDate);
}

// A pretty-printed manifest gives kUpToDate and not kFailed: it counts as one with nothing to
// offer. The silent fetch does not tell the two apart and returns false for both.
TEST_F(CheckAgainstServer, ManifestFailuresOfferNothing) {
    const struct {
        const char* what;
        Switches switches;
        CheckResult expected;
    } cases[] = {
        {"bad signature", [](auto& c) { c.badSignature = true; }, CheckResult::kFailed},
        {"manifest missing", [](auto& c) { c.missing = "manifest"; }, CheckResult::kFailed},
        {"signature missing", [](auto& c) { c.missing = "signature"; }, CheckResult::kFailed},
        {"pretty-printed manifest", [](auto& c) { c.prettyManifest = true; },
         CheckResult::kUpToDate},
    };
    for (const auto& c : cases) {
        // Each case gets a server of its own, so the request count below covers this case alone.
        Serve(c.switches);
        CheckOutcome check = CheckForUpdate(context_);
        EXPECT_EQ(check.result, c.expected) << c.what << ": " << check.why;
        ManifestEntry entry;
        EXPECT_FALSE(FetchManifestSilently(context_, &entry)) << c.what;
        // The installer must not even be asked for when the manifest was not accepted.
        EXPECT_EQ(server_->RequestCount(server_->InstallerPath()), 0) << c.what;
    }
}

// The manifest is intact in these cases, so the check still offers the update and only the
// download can fail.
TEST_F(CheckAgainstServer, AnInstallerThatDiffersOrIsMissingIsFailedAndLeavesNoFile) {
    const Switches failures[] = {[](auto& c) { c.tamperedInstaller = true; },
                                 [](auto& c) { c.missing = "installer"; }};
    for (const Switches& switches : failures) {
        Serve(switches);
        CheckOutcome check = CheckForUpdate(context_);
        ASSERT_EQ(check.result, CheckResult::kUpdate) << check.why;
        InstallerOutcome got = DownloadInstaller(context_, check.entry);
        EXPECT_EQ(got.result, DownloadResult::kFailed);
        EXPECT_TRUE(got.path.empty());
        EXPECT_FALSE(InstallerLeft());
    }
    // A reply longer than the manifest says is cut off and refused too.
    Serve(kNone);
    CheckOutcome check = CheckForUpdate(context_);
    ASSERT_EQ(check.result, CheckResult::kUpdate);
    // The entry now says 5000 bytes while the server sends 5003. It is changed after the check, so
    // the manifest itself was accepted as usual.
    check.entry.size -= 3;
    EXPECT_EQ(DownloadInstaller(context_, check.entry).result, DownloadResult::kFailed);
    EXPECT_FALSE(InstallerLeft());
}

// The server is set to a delay of a minute, so the check is still under way when it is cancelled
// from this thread.
TEST_F(CheckAgainstServer, StopEndsASlowDownloadAtOnce) {
    Serve([](auto& c) { c.slowMillis = 60000; });
    // Shared between this thread, which cancels, and the check, which holds its own reference
    // through the lambda.
    auto cancel = std::make_shared<TransferCancel>();
    // The async policy is needed: a deferred call would not start before get(), and the loop below
    // would then wait forever for a request that nobody sends.
    std::future<CheckOutcome> check =
        std::async(std::launch::async, [this, cancel] { return CheckForUpdate(context_, cancel); });
    // Stop once the server has the request in hand.
    while (server_->RequestCount("/update_app_win.json") == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    cancel->Cancel();
    EXPECT_EQ(check.get().result, CheckResult::kCancelled);
}

// Makes two checks against the same server. Between them only caFile changes, so the different
// results come from the trusted authority alone.
TEST_F(CheckAgainstServer, HttpsIsUsedOnlyWithACertificateThatVerifies) {
    sim::CertifiedKey ca, server;
    std::string error;
    ASSERT_TRUE(sim::MakeTestCa("Update test CA", &ca, &error)) << error;
    ASSERT_TRUE(sim::IssueServerCertificate(ca, {}, &server, &error)) << error;
    const std::string caFile = folder_.File("ca.pem");
    ASSERT_TRUE(sim::WriteTextFile(caFile, ca.certificatePem, &error)) << error;
    Serve([&server](sim::UpdateServerConfig& c) {
        c.certificatePem = server.certificatePem;
        c.certificateKeyPem = server.privateKeyPem;
    });
    ASSERT_EQ(server_->BaseUrl().rfind("https://", 0), 0u);

    // The test authority is nobody's: the system's authorities refuse the server.
    EXPECT_EQ(CheckForUpdate(context_).result, CheckResult::kFailed);
    // The connection is refused during the handshake, before the manifest's path is sent.
    EXPECT_EQ(server_->RequestCount("/update_app_win.json"), 0);

    context_.settings.caFile = caFile;
    CheckOutcome check = CheckForUpdate(context_);
    ASSERT_EQ(check.result, CheckResult::kUpdate) << check.why;
    // The installer's link uses https as well, so the download below depends on caFile just as the
    // check does.
    EXPECT_EQ(check.entry.link.rfind("https://", 0), 0u);
    EXPECT_EQ(DownloadInstaller(context_, check.entry).result, DownloadResult::kOk);
}

// Only builds the command and runs nothing, so the installer path need not exist.
TEST_F(CheckAgainstServer, InstallerCommandPassesTheManifestsSizeAndHashToTheHelper) {
    Serve(kNone);
    CheckOutcome check = CheckForUpdate(context_);
    ASSERT_EQ(check.result, CheckResult::kUpdate) << check.why;
    // The helper's five arguments in the order it reads them: file, size, hash, package, version.
    // The package is "tandrel" although the product is "Tandrel".
    const std::vector<std::string> checked = {"/c/T_Update.deb", std::to_string(kInstaller.size()),
                                              Sha256Hex(kInstaller), "tandrel", "2.0.0.0"};
    // With no installHelper set, the command names the installed helper.
    std::vector<std::string> expected = {"/usr/bin/pkexec", std::string(kInstalledHelper)};
    expected.insert(expected.end(), checked.begin(), checked.end());
    EXPECT_EQ(InstallerCommand(context_, "/c/T_Update.deb", check.entry), expected);
    // The helper beside skyren when it was found there.
    context_.installHelper = "/build/ui/app/skyren-install";
    // Only the helper's path changes. pkexec stays in front and the checked arguments stay the
    // same.
    expected[1] = context_.installHelper;
    EXPECT_EQ(InstallerCommand(context_, "/c/T_Update.deb", check.entry), expected);
    // The helper accepts what skyren passes.
    InstallRequest request;
    std::string error;
    // Parses the arguments without pkexec and the helper's path, as the helper itself receives
    // them.
    EXPECT_TRUE(ParseInstallArguments(checked, &request, &error)) << error;
}

}  // namespace
}  // namespace tandrel::updater
