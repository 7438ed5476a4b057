// HTTPS: verification against an authority, a pinned key, and refused certificates.

#include <filesystem>

#include "core/strings/string_table.h"
#include "sim/certificates.h"
#include "tests/api/sim_fixture.h"

namespace tandrel::testing {
namespace {

using S = ConnectionStatus;

class CaIssuedTlsTest : public SimTest {
  protected:
    void Configure(sim::SimConfig& config) override {
        // The test's name keeps the tests of this fixture in separate directories.
        dir_ = std::filesystem::temp_directory_path() /
               ("tandrel-tls-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        std::string error;
        sim::CertifiedKey ca, server;
        // The authority is made first because the server's certificate is signed with it. The
        // client is later given only ca.pem, while the simulator gets the server's certificate and
        // key.
        ASSERT_TRUE(sim::MakeTestCa("Tandrel Test CA", &ca, &error)) << error;
        ASSERT_TRUE(sim::IssueServerCertificate(ca, {}, &server, &error)) << error;
        ASSERT_TRUE(sim::WriteTextFile((dir_ / "ca.pem").string(), ca.certificatePem, &error));
        ASSERT_TRUE(sim::WritePemFiles(server, (dir_ / "server.pem").string(),
                                       (dir_ / "server.key").string(), &error));
        config.certFile = (dir_ / "server.pem").string();
        config.keyFile = (dir_ / "server.key").string();
    }
    void TearDown() override {
        // The simulator stops before the certificate files it was configured with are deleted.
        SimTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(CaIssuedTlsTest, VerifiedAgainstTheNamedAuthority) {
    NasConnection c = Connection(true);
    // Trust comes from this file alone; no pin is set.
    c.tls.caFile = (dir_ / "ca.pem").string();
    RecordingSink sink;
    // Starts with a value the test does not expect at the end, so a match shows that
    // TestConnection wrote the result.
    ConnectionStatus status = S::Connecting;
    EXPECT_TRUE(NasSession::TestConnection(c, true, &sink, {}, &status));
    EXPECT_EQ(status, S::Connected);
    EXPECT_TRUE(sink.messages().empty());
    for (const auto& r : Requests())
        EXPECT_TRUE(r.https);
}

TEST_F(CaIssuedTlsTest, UnknownAuthorityIsItsOwnOutcomeWithTheFingerprint) {
    RecordingSink sink;
    ConnectionStatus status = S::Connecting;
    PeerCertificate certificate;
    EXPECT_FALSE(
        NasSession::TestConnection(Connection(true), true, &sink, {}, &status, &certificate));
    EXPECT_EQ(status, S::CertificateUntrusted);
    // An ASSERT, because the next step takes element 0 of the list.
    ASSERT_EQ(sink.textIds(), std::vector<int>{text_id::kCertificateUntrusted});
    const OutcomeMessage message = sink.messages()[0];
    // The expected fingerprint is computed from the simulator's own PEM text, so it stands for the
    // certificate that was really presented.
    EXPECT_EQ(message.certificate.sha256Fingerprint,
              sim::CertificateFingerprint(sim_->certificatePem()));
    EXPECT_EQ(message.certificate.publicKeyPin, sim_->publicKeyPin());
    // The same pin must come back both ways: inside the message for the user and through the out
    // parameter for the caller.
    EXPECT_EQ(certificate.publicKeyPin, sim_->publicKeyPin());
    EXPECT_TRUE(Requests().empty());  // nothing, the password least of all, was sent
}

TEST_F(CaIssuedTlsTest, AnUnreadableAuthorityStoreIsSaidSoNotUnreachable) {
    NasConnection c = Connection(true);
    // Configure never writes this file. The failure must get its own status, and not
    // CertificateUntrusted, which would blame the server's certificate for a local problem.
    c.tls.caFile = (dir_ / "missing-ca.pem").string();
    RecordingSink sink;
    ConnectionStatus status = S::Connecting;
    EXPECT_FALSE(NasSession::TestConnection(c, true, &sink, {}, &status));
    EXPECT_EQ(status, S::CertificateStoreUnreadable);
    EXPECT_EQ(sink.textIds(), std::vector<int>{text_id::kCertificateStoreUnreadable});
    // The id needs a text in the string table too, or the user would be shown an empty message.
    EXPECT_FALSE(LoadText(text_id::kCertificateStoreUnreadable).empty());
    EXPECT_TRUE(Requests().empty());
}

// Without a Configure override, certFile and keyFile keep their defaults, and the tests below use
// whatever certificate the simulator presents then.
class SelfSignedTlsTest : public SimTest {};

TEST_F(SelfSignedTlsTest, PinnedKeyIsAccepted) {
    NasConnection c = Connection(true);
    // No caFile is named: a matching pin is enough to connect, even though the test below shows
    // the same server refused when neither is given.
    c.tls.pinnedPublicKey = sim_->publicKeyPin();
    ConnectionStatus status = S::Connecting;
    EXPECT_TRUE(NasSession::TestConnection(c, true, nullptr, {}, &status));
    EXPECT_EQ(status, S::Connected);
}

TEST_F(SelfSignedTlsTest, DifferentKeyIsRefused) {
    sim::CertifiedKey other;
    std::string error;
    ASSERT_TRUE(sim::MakeSelfSignedCertificate({}, &other, &error)) << error;
    NasConnection c = Connection(true);
    c.tls.pinnedPublicKey = sim::PublicKeyPin(other.certificatePem);
    // Guards the premise: if both keys were equal, the refusal below would prove nothing.
    ASSERT_NE(c.tls.pinnedPublicKey, sim_->publicKeyPin());

    RecordingSink sink;
    ConnectionStatus status = S::Connecting;
    EXPECT_FALSE(NasSession::TestConnection(c, true, &sink, {}, &status));
    EXPECT_EQ(status, S::CertificateChanged);
    ASSERT_EQ(sink.textIds(), std::vector<int>{text_id::kCertificateChanged});
    // The message carries the key the server presented, not the one that was pinned, so the user
    // can compare or adopt the new one.
    EXPECT_EQ(sink.messages()[0].certificate.publicKeyPin, sim_->publicKeyPin());
    EXPECT_TRUE(Requests().empty());
}

TEST_F(SelfSignedTlsTest, SelfSignedWithoutTrustIsNotALoginFailure) {
    RecordingSink sink;
    ConnectionStatus status = S::Connecting;
    EXPECT_FALSE(NasSession::TestConnection(Connection(true), true, &sink, {}, &status));
    EXPECT_EQ(status, S::CertificateUntrusted);
    // The number of messages is left open here; what counts is that none of them has this id.
    for (int id : sink.textIds())
        EXPECT_NE(id, 220);
}

}  // namespace
}  // namespace tandrel::testing
