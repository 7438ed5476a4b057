// HTTPS: verification against an authority (a NAS's own CA file besides the system's), a pinned
// key, and refused certificates.

#include <filesystem>

#include "core/strings/string_table.h"
#include "sim/certificates.h"
#include "tests/api/sim_fixture.h"

namespace tandrel::testing {
namespace {

using S = ConnectionStatus;

// Gives the simulator a certificate signed by a test authority that no system store knows. The
// authority's own certificate lies in ca.pem, and each test decides whether the connection names
// that file.
class CaIssuedTlsTest : public SimTest {
  protected:
    // Runs before the simulator starts, so the certificate and key files are on disk by the time
    // their paths are used.
    void Configure(sim::SimConfig& config) override {
        // The test's name is part of the folder's name, so two tests running side by side do not
        // overwrite or remove each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("tandrel-tls-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        std::string error;
        sim::CertifiedKey ca, server;
        ASSERT_TRUE(sim::MakeTestCa("Tandrel Test CA", &ca, &error)) << error;
        ASSERT_TRUE(sim::IssueServerCertificate(ca, {}, &server, &error)) << error;
        ASSERT_TRUE(sim::WriteTextFile((dir_ / "ca.pem").string(), ca.certificatePem, &error));
        ASSERT_TRUE(sim::WritePemFiles(server, (dir_ / "server.pem").string(),
                                       (dir_ / "server.key").string(), &error));
        config.certFile = (dir_ / "server.pem").string();
        config.keyFile = (dir_ / "server.key").string();
    }
    // The base class finishes first, so the certificate files stay in place until its part of the
    // teardown is done.
    void TearDown() override {
        SimTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(CaIssuedTlsTest, VerifiedAgainstTheNamedAuthority) {
    NasConnection c = Connection(true);
    c.tls.caFile = (dir_ / "ca.pem").string();
    RecordingSink sink;
    // Starts as a value the test does not expect, so a call that never writes the status fails the
    // check below.
    ConnectionStatus status = S::Connecting;
    EXPECT_TRUE(NasSession::TestConnection(c, true, &sink, {}, &status));
    EXPECT_EQ(status, S::Connected);
    EXPECT_TRUE(sink.messages().empty());
    for (const auto& r : Requests())
        EXPECT_TRUE(r.https);
}

// No CA file is named, so the authority is unknown and verification fails. The certificate is
// reported twice, in the message and through the last argument, and both must describe the one the
// simulator serves.
TEST_F(CaIssuedTlsTest, UnknownAuthorityIsItsOwnOutcomeWithTheFingerprint) {
    RecordingSink sink;
    ConnectionStatus status = S::Connecting;
    PeerCertificate certificate;
    EXPECT_FALSE(
        NasSession::TestConnection(Connection(true), true, &sink, {}, &status, &certificate));
    EXPECT_EQ(status, S::CertificateUntrusted);
    // Stops the test unless there is exactly one message, because the next line reads the first
    // element.
    ASSERT_EQ(sink.textIds(), std::vector<int>{text_id::kCertificateUntrusted});
    const OutcomeMessage message = sink.messages()[0];
    EXPECT_EQ(message.certificate.sha256Fingerprint,
              sim::CertificateFingerprint(sim_->certificatePem()));
    EXPECT_EQ(message.certificate.publicKeyPin, sim_->publicKeyPin());
    EXPECT_EQ(certificate.publicKeyPin, sim_->publicKeyPin());
    EXPECT_TRUE(Requests().empty());  // nothing, the password least of all, was sent
}

// missing-ca.pem is never written, so the store cannot be loaded at all. That must not look like a
// server that is down, nor like a certificate that was checked and refused.
TEST_F(CaIssuedTlsTest, AnUnreadableAuthorityStoreIsSaidSoNotUnreachable) {
    NasConnection c = Connection(true);
    c.tls.caFile = (dir_ / "missing-ca.pem").string();
    RecordingSink sink;
    ConnectionStatus status = S::Connecting;
    EXPECT_FALSE(NasSession::TestConnection(c, true, &sink, {}, &status));
    EXPECT_EQ(status, S::CertificateStoreUnreadable);
    EXPECT_EQ(sink.textIds(), std::vector<int>{text_id::kCertificateStoreUnreadable});
    EXPECT_FALSE(LoadText(text_id::kCertificateStoreUnreadable).empty());
    EXPECT_TRUE(Requests().empty());
}

// A NAS's CA file adds its authorities to the system's and never replaces them. "The system" is
// an authority the test names as the machine's store (a bundle, or a hashed folder as Debian keeps
// /etc/ssl/certs), or libcurl's own defaults.
enum class Signer { kSystem, kOwn, kStranger };
// With kDefaults the test leaves both system paths in the settings unset. kBundle sets the single
// file and kFolder the hashed folder.
enum class SystemStore { kDefaults, kBundle, kFolder };

struct AddedAuthorityCase {
    const char* name;
    Signer signer;  // who issued the NAS's certificate
    SystemStore system;
    bool caFileNamed;  // the entry names the NAS's own CA file
    // True when the signer is in the named system store or in the named CA file. A kOwn signer
    // with kBundle and no CA file is in neither, so that row expects false.
    bool verifies;
};

// The rows with a system signer and a named file would fail if the file replaced the system's
// store. The stranger's row would fail if naming a file loosened the check.
const AddedAuthorityCase kAddedAuthorityCases[] = {
    {"own_ca_with_its_file", Signer::kOwn, SystemStore::kBundle, true, true},
    {"own_ca_with_its_file_besides_libcurl_defaults", Signer::kOwn, SystemStore::kDefaults, true,
     true},
    {"own_ca_with_its_file_besides_a_hashed_folder", Signer::kOwn, SystemStore::kFolder, true,
     true},
    {"system_bundle_ca_while_a_file_is_named", Signer::kSystem, SystemStore::kBundle, true, true},
    {"system_folder_ca_while_a_file_is_named", Signer::kSystem, SystemStore::kFolder, true, true},
    {"system_bundle_ca_without_a_file", Signer::kSystem, SystemStore::kBundle, false, true},
    {"own_ca_without_its_file", Signer::kOwn, SystemStore::kBundle, false, false},
    {"a_stranger_while_a_file_is_named", Signer::kStranger, SystemStore::kBundle, true, false},
};

// Takes WithParamInterface and not TestWithParam, because SimTest already derives from
// ::testing::Test and a second such base would make the fixture ambiguous.
class AddedAuthorityTest : public SimTest,
                           public ::testing::WithParamInterface<AddedAuthorityCase> {
  protected:
    void Configure(sim::SimConfig& config) override {
        // Uses the row's name because the full name of a parameterised test contains a slash,
        // which would split the path into a further folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("tandrel-tls-added-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                GetParam().name);
        std::filesystem::create_directories(dir_ / "hashed");
        std::string error;
        sim::CertifiedKey system, own, stranger, server;
        ASSERT_TRUE(sim::MakeTestCa("Tandrel Test System CA", &system, &error)) << error;
        ASSERT_TRUE(sim::MakeTestCa("Tandrel Test NAS CA", &own, &error)) << error;
        ASSERT_TRUE(sim::MakeTestCa("Tandrel Test Stranger CA", &stranger, &error)) << error;
        // Only the signer differs between rows. The stranger's certificate is never written to
        // disk, so no setting in these tests can make it known.
        const sim::CertifiedKey& signer = GetParam().signer == Signer::kSystem ? system
                                          : GetParam().signer == Signer::kOwn  ? own
                                                                               : stranger;
        ASSERT_TRUE(sim::IssueServerCertificate(signer, {}, &server, &error)) << error;
        ASSERT_TRUE(sim::WriteTextFile(Path("system.pem"), system.certificatePem, &error));
        // OpenSSL looks up an authority in a folder by a file name derived from the certificate's
        // subject, so a copy under a plain name such as system.pem would not be found there.
        const std::string hashed = sim::HashedFolderName(system.certificatePem);
        // An empty name would make the path below point at the folder itself.
        ASSERT_FALSE(hashed.empty());
        ASSERT_TRUE(
            sim::WriteTextFile((dir_ / "hashed" / hashed).string(), system.certificatePem, &error));
        ASSERT_TRUE(sim::WriteTextFile(Path("own.pem"), own.certificatePem, &error));
        ASSERT_TRUE(sim::WritePemFiles(server, Path("server.pem"), Path("server.key"), &error));
        config.certFile = Path("server.pem");
        config.keyFile = Path("server.key");
    }
    void TearDown() override {
        SimTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

TEST_P(AddedAuthorityTest, TheFileAddsToTheSystemsAuthorities) {
    const AddedAuthorityCase& c = GetParam();
    SessionSettings settings;
    if (c.system == SystemStore::kBundle) settings.systemAuthorities.bundle = Path("system.pem");
    if (c.system == SystemStore::kFolder) settings.systemAuthorities.folder = Path("hashed");
    NasConnection connection = Connection(true);
    // own.pem exists in every row, so the row without it fails because the file is not named, not
    // because it is missing.
    if (c.caFileNamed) connection.tls.caFile = Path("own.pem");

    RecordingSink sink;
    ConnectionStatus status = S::Connecting;
    EXPECT_EQ(NasSession::TestConnection(connection, true, &sink, settings, &status), c.verifies);
    if (c.verifies) {
        EXPECT_EQ(status, S::Connected);
        EXPECT_TRUE(sink.messages().empty());
        // A login in the simulator's log shows that the connection was really used after the
        // certificate was accepted.
        EXPECT_GE(Count("login"), 1);
    } else {
        EXPECT_EQ(status, S::CertificateUntrusted);
        EXPECT_EQ(sink.textIds(), std::vector<int>{text_id::kCertificateUntrusted});
        // The refusal falls in the TLS handshake, before any HTTP request, so the simulator has
        // nothing logged.
        EXPECT_TRUE(Requests().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AddedAuthorityTest, ::testing::ValuesIn(kAddedAuthorityCases),
                         [](const ::testing::TestParamInfo<AddedAuthorityCase>& entry) {
                             return std::string(entry.param.name);
                         });

// A CA file that holds no certificate is as unreadable as a missing one.
TEST_F(CaIssuedTlsTest, ACaFileWithoutCertificatesIsUnreadable) {
    std::string error;
    // The file exists and can be read but holds no PEM block, so the outcome depends on its
    // content and not on opening it.
    ASSERT_TRUE(sim::WriteTextFile((dir_ / "empty.pem").string(), "no certificate here\n", &error));
    NasConnection c = Connection(true);
    c.tls.caFile = (dir_ / "empty.pem").string();
    RecordingSink sink;
    ConnectionStatus status = S::Connecting;
    EXPECT_FALSE(NasSession::TestConnection(c, true, &sink, {}, &status));
    EXPECT_EQ(status, S::CertificateStoreUnreadable);
    EXPECT_TRUE(Requests().empty());
}

// Keeps SimTest's empty Configure, so no certificate files are named and the simulator serves one
// of its own.
class SelfSignedTlsTest : public SimTest {};

// No CA file is named, so the matching pin alone has to carry the connection. The null sink shows
// that a caller may go without messages.
TEST_F(SelfSignedTlsTest, PinnedKeyIsAccepted) {
    NasConnection c = Connection(true);
    c.tls.pinnedPublicKey = sim_->publicKeyPin();
    ConnectionStatus status = S::Connecting;
    EXPECT_TRUE(NasSession::TestConnection(c, true, nullptr, {}, &status));
    EXPECT_EQ(status, S::Connected);
}

// The pin comes from a real second certificate, so it is well formed and is refused for the
// mismatch alone.
TEST_F(SelfSignedTlsTest, DifferentKeyIsRefused) {
    sim::CertifiedKey other;
    std::string error;
    ASSERT_TRUE(sim::MakeSelfSignedCertificate({}, &other, &error)) << error;
    NasConnection c = Connection(true);
    c.tls.pinnedPublicKey = sim::PublicKeyPin(other.certificatePem);
    // If both keys were equal the connection would rightly succeed and the test would prove
    // nothing.
    ASSERT_NE(c.tls.pinnedPublicKey, sim_->publicKeyPin());

    RecordingSink sink;
    ConnectionStatus status = S::Connecting;
    EXPECT_FALSE(NasSession::TestConnection(c, true, &sink, {}, &status));
    EXPECT_EQ(status, S::CertificateChanged);
    ASSERT_EQ(sink.textIds(), std::vector<int>{text_id::kCertificateChanged});
    // The message carries the key that the server presented, not the pin that was expected.
    EXPECT_EQ(sink.messages()[0].certificate.publicKeyPin, sim_->publicKeyPin());
    EXPECT_TRUE(Requests().empty());
}

// With neither a pin nor a CA file nothing vouches for the certificate, and the status has to name
// that cause and not LoginRefused.
TEST_F(SelfSignedTlsTest, SelfSignedWithoutTrustIsNotALoginFailure) {
    RecordingSink sink;
    ConnectionStatus status = S::Connecting;
    EXPECT_FALSE(NasSession::TestConnection(Connection(true), true, &sink, {}, &status));
    EXPECT_EQ(status, S::CertificateUntrusted);
    for (int id : sink.textIds())
        EXPECT_NE(id, 220);
}

}  // namespace
}  // namespace tandrel::testing
