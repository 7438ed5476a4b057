// HTTPS as the client will meet it: the simulator's own certificate, one issued by a test
// authority, and public-key pins, all checked by libcurl itself.

#include <gtest/gtest.h>

#include "sim/certificates.h"
#include "tests/sim/sim_harness.h"
#include "tests/sim/temp_dir.h"

namespace tandrel::sim::testing {
namespace {

constexpr const char* kLoginQuery = "/portal/apis/login.cgi?act=login";
// The body is form-encoded, so '+' stands for a space in the password.
constexpr const char* kAlice = "account=alice&password=wonder+land";

// Callers rely on two calls giving different authorities although the name is the same. The
// failure is an EXPECT because ASSERT cannot be used in a function that returns a value.
CertifiedKey MakeCa() {
    CertifiedKey ca;
    std::string error;
    EXPECT_TRUE(MakeTestCa("Tandrel test authority", &ca, &error)) << error;
    return ca;
}

// A simulator serving `served` (or its own certificate when empty).
std::unique_ptr<SimHarness> StartWith(const TempDir& dir, const CertifiedKey& served) {
    SimConfig config = StandardConfig();
    // The tests do not choose a port; LoginOverHttps asks the running simulator for the one in
    // use.
    config.httpsPort = 0;
    // The files have to be written before the simulator is built, as it gets only their paths.
    if (!served.certificatePem.empty()) {
        config.certFile = dir.File("server.pem");
        config.keyFile = dir.File("server.key");
        std::string error;
        EXPECT_TRUE(WritePemFiles(served, config.certFile, config.keyFile, &error)) << error;
    }
    // The harness is returned even when the start failed, so each test checks started() before it
    // goes on.
    return std::make_unique<SimHarness>(config);
}

// Logs in through the real act, so success shows that the handshake and the request behind it both
// work. The host is a parameter because libcurl compares it with the names in the certificate.
ProbeReply LoginOverHttps(SimHarness& nas, const std::string& caFile, const std::string& pin = "",
                          bool verifyPeer = true, const std::string& host = "127.0.0.1") {
    ProbeRequest request;
    request.url = "https://" + host + ":" + std::to_string(nas.sim().httpsPort()) + kLoginQuery;
    request.postBody = kAlice;
    request.caFile = caFile;
    request.pin = pin;
    request.verifyPeer = verifyPeer;
    return Fetch(request);
}

class HttpsTest : public ::testing::Test {
  protected:
    TempDir dir;
};

// The certificate is self-signed, so saving it as the trust file makes it its own authority. The
// host check is on, so the certificate must cover both the address and the name.
TEST_F(HttpsTest, TheOwnCertificateVerifiesAgainstItselfForBothNames) {
    auto nas = StartWith(dir, {});
    ASSERT_TRUE(nas->started()) << nas->startError();
    const std::string caFile = dir.File("own.pem");
    ASSERT_TRUE(WriteTextFile(caFile, nas->sim().certificatePem(), nullptr));

    for (const char* host : {"127.0.0.1", "localhost"}) {
        const ProbeReply reply = LoginOverHttps(*nas, caFile, "", true, host);
        ASSERT_EQ(reply.result, CURLE_OK) << host << ": " << curl_easy_strerror(reply.result);
        EXPECT_TRUE(ParseJson(reply.body).get("success", false).asBool()) << reply.body;
    }
}

// Trust is given to an unrelated authority instead of leaving the file name empty, which would
// fall back to libcurl's default store and make the result depend on the machine.
TEST_F(HttpsTest, TheOwnCertificateIsRefusedWithoutTrust) {
    auto nas = StartWith(dir, {});
    ASSERT_TRUE(nas->started()) << nas->startError();
    const std::string otherCa = dir.File("other-ca.pem");
    ASSERT_TRUE(WriteTextFile(otherCa, MakeCa().certificatePem, nullptr));
    EXPECT_EQ(LoginOverHttps(*nas, otherCa).result, CURLE_PEER_FAILED_VERIFICATION);
}

// The issuing authority is trusted here, not the server's certificate itself, so libcurl has to
// build the chain from one to the other.
TEST_F(HttpsTest, ACertificateFromATestAuthorityVerifiesAgainstThatAuthority) {
    const CertifiedKey ca = MakeCa();
    CertifiedKey server;
    std::string error;
    ASSERT_TRUE(IssueServerCertificate(ca, CertificateOptions{}, &server, &error)) << error;
    auto nas = StartWith(dir, server);
    ASSERT_TRUE(nas->started()) << nas->startError();
    // Shows that the files were really used and that the simulator did not make a certificate of
    // its own.
    EXPECT_EQ(nas->sim().certificatePem(), server.certificatePem);

    const std::string caFile = dir.File("ca.pem");
    ASSERT_TRUE(WriteTextFile(caFile, ca.certificatePem, nullptr));
    const ProbeReply reply = LoginOverHttps(*nas, caFile);
    ASSERT_EQ(reply.result, CURLE_OK) << curl_easy_strerror(reply.result);
    EXPECT_TRUE(ParseJson(reply.body).get("success", false).asBool()) << reply.body;

    // This authority has the same name but another key, so the refusal rests on the signature and
    // not on the issuer's name.
    const std::string otherCa = dir.File("other-ca.pem");
    ASSERT_TRUE(WriteTextFile(otherCa, MakeCa().certificatePem, nullptr));
    EXPECT_EQ(LoginOverHttps(*nas, otherCa).result, CURLE_PEER_FAILED_VERIFICATION);
}

struct RefusedCertificateCase {
    const char* name;
    CertificateOptions options;
};

void PrintTo(const RefusedCertificateCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedCertificateTest : public ::testing::TestWithParam<RefusedCertificateCase> {};

// The simulator starts with such a certificate without complaint; the refusal is the client's. The
// issuing authority is trusted, so a missing chain cannot be the cause.
TEST_P(RefusedCertificateTest, FailsVerificationEvenFromTheTrustedAuthority) {
    TempDir dir;
    const CertifiedKey ca = MakeCa();
    CertifiedKey server;
    std::string error;
    ASSERT_TRUE(IssueServerCertificate(ca, GetParam().options, &server, &error)) << error;
    auto nas = StartWith(dir, server);
    ASSERT_TRUE(nas->started()) << nas->startError();
    const std::string caFile = dir.File("ca.pem");
    ASSERT_TRUE(WriteTextFile(caFile, ca.certificatePem, nullptr));
    EXPECT_EQ(LoginOverHttps(*nas, caFile).result, CURLE_PEER_FAILED_VERIFICATION);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCertificateTest,
    ::testing::Values(RefusedCertificateCase{"OtherHost",
                                             {"nas.invalid", {"DNS:nas.invalid"}, 365}},
                      RefusedCertificateCase{"Expired", {"127.0.0.1", {"IP:127.0.0.1"}, -1}}),
    [](const ::testing::TestParamInfo<RefusedCertificateCase>& p) { return p.param.name; });

TEST_F(HttpsTest, ThePinIsTheOneLibcurlAccepts) {
    auto nas = StartWith(dir, {});
    ASSERT_TRUE(nas->started()) << nas->startError();
    const std::string pin = nas->sim().publicKeyPin();
    // The pin can be worked out from the certificate alone, so both ways of getting it must agree.
    EXPECT_EQ(pin, PublicKeyPin(nas->sim().certificatePem()));
    const std::string caFile = dir.File("own.pem");
    ASSERT_TRUE(WriteTextFile(caFile, nas->sim().certificatePem(), nullptr));

    // With the chain verified, and on its own.
    EXPECT_EQ(LoginOverHttps(*nas, caFile, pin).result, CURLE_OK);
    // With verification off the pin is the only check left, and it still has to match.
    EXPECT_EQ(LoginOverHttps(*nas, "", pin, false).result, CURLE_OK);
    // One of several pins, as libcurl allows.
    EXPECT_EQ(LoginOverHttps(*nas, "", "sha256//AAAA;" + pin, false).result, CURLE_OK);
}

TEST_F(HttpsTest, ADifferentKeysPinIsRefused) {
    auto nas = StartWith(dir, {});
    ASSERT_TRUE(nas->started()) << nas->startError();
    CertifiedKey other;
    std::string error;
    ASSERT_TRUE(MakeSelfSignedCertificate(CertificateOptions{}, &other, &error)) << error;
    const std::string otherPin = PublicKeyPin(other.certificatePem);
    // Without this the refusals below would prove nothing, since equal pins would be accepted.
    ASSERT_NE(otherPin, nas->sim().publicKeyPin());
    const std::string caFile = dir.File("own.pem");
    ASSERT_TRUE(WriteTextFile(caFile, nas->sim().certificatePem(), nullptr));

    // A valid chain does not make up for a wrong pin, and switching verification off does not
    // switch the pin off.
    EXPECT_EQ(LoginOverHttps(*nas, caFile, otherPin).result, CURLE_SSL_PINNEDPUBKEYNOTMATCH);
    EXPECT_EQ(LoginOverHttps(*nas, "", otherPin, false).result, CURLE_SSL_PINNEDPUBKEYNOTMATCH);
}

// Clients remember the pin, so neither closing the listeners nor a full stop and start of the same
// simulator object may change the key.
TEST_F(HttpsTest, TheCertificateStaysAcrossRestartsAndListenerSwitches) {
    auto nas = StartWith(dir, {});
    ASSERT_TRUE(nas->started()) << nas->startError();
    // Taken before the first switch and used for all later logins, so a new key at any point would
    // make the handshake fail.
    const std::string pin = nas->sim().publicKeyPin();
    nas->sim().SetAcceptingConnections(false);
    ASSERT_TRUE(nas->sim().SetAcceptingConnections(true));
    EXPECT_EQ(LoginOverHttps(*nas, "", pin, false).result, CURLE_OK);
    nas->sim().Stop();
    std::string error;
    ASSERT_TRUE(nas->sim().Start(&error)) << error;
    EXPECT_EQ(nas->sim().publicKeyPin(), pin);
    EXPECT_EQ(LoginOverHttps(*nas, "", pin, false).result, CURLE_OK);
}

// The last flag matters only when a key file is written: it then comes from a second certificate,
// and the pair does not fit together.
struct BadFilesCase {
    const char* name;
    bool writeCert;
    bool writeKey;
    bool keyOfAnotherCertificate;
};

void PrintTo(const BadFilesCase& c, std::ostream* os) {
    *os << c.name;
}

class BadCertificateFilesTest : public ::testing::TestWithParam<BadFilesCase> {};

// The configuration names both files in all cases; what varies is which of them exist and whether
// they match.
TEST_P(BadCertificateFilesTest, StartFails) {
    TempDir dir;
    CertifiedKey served;
    CertifiedKey other;
    std::string error;
    ASSERT_TRUE(MakeSelfSignedCertificate(CertificateOptions{}, &served, &error)) << error;
    ASSERT_TRUE(MakeSelfSignedCertificate(CertificateOptions{}, &other, &error)) << error;
    SimConfig config = StandardConfig();
    config.httpsPort = 0;
    config.certFile = dir.File("server.pem");
    config.keyFile = dir.File("server.key");
    if (GetParam().writeCert) {
        ASSERT_TRUE(WriteTextFile(config.certFile, served.certificatePem, nullptr));
    }
    if (GetParam().writeKey) {
        const CertifiedKey& keyFrom = GetParam().keyOfAnotherCertificate ? other : served;
        ASSERT_TRUE(WriteTextFile(config.keyFile, keyFrom.privateKeyPem, nullptr));
    }
    // The simulator is used directly, without the harness, so that the test itself sees the result
    // and the message of Start.
    NasSimulator sim(config);
    EXPECT_FALSE(sim.Start(&error));
    EXPECT_FALSE(error.empty());
    // A start that fails over HTTPS must not leave the plain HTTP port open; -1 means there is
    // none.
    EXPECT_EQ(sim.httpPort(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCertificateFilesTest,
    ::testing::Values(BadFilesCase{"NoCertificateFile", false, true, false},
                      BadFilesCase{"NoKeyFile", true, false, false},
                      BadFilesCase{"KeyOfAnotherCertificate", true, true, true}),
    [](const ::testing::TestParamInfo<BadFilesCase>& p) { return p.param.name; });

// Only the certificate is configured. The file does not exist either, yet the message has to
// mention the key.
TEST(HttpsConfigTest, ACertificateWithoutItsKeyIsRefused) {
    SimConfig config = StandardConfig();
    config.httpsPort = 0;
    config.certFile = "/nonexistent/server.pem";
    NasSimulator sim(config);
    std::string error;
    EXPECT_FALSE(sim.Start(&error));
    EXPECT_NE(error.find("key"), std::string::npos) << error;
}

}  // namespace
}  // namespace tandrel::sim::testing
