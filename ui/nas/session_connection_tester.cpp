#include "ui/nas/session_connection_tester.h"

#include "api/session/nas_session.h"

namespace tandrel {
namespace {

// Passes every message on, except the untrusted certificate the caller will ask about.
class HoldUntrustedCertificate : public MessageSink {
  public:
    explicit HoldUntrustedCertificate(MessageSink* next) : next_(next) {}
    void ShowMessage(const OutcomeMessage& message) override {
        // Without a certificate or a key there is nothing to ask the user about, so such a message
        // is passed on.
        if (message.status == ConnectionStatus::CertificateUntrusted &&
            message.certificate.present() && !message.certificate.publicKeyPin.empty()) {
            return;
        }
        if (next_) next_->ShowMessage(message);
    }

  private:
    MessageSink* next_;
};

}  // namespace

SessionConnectionTester::SessionConnectionTester(const SessionSettings& settings, MessageSink* sink,
                                                 RequestWaiter* waiter)
    : settings_(std::make_unique<SessionSettings>(settings)), sink_(sink), waiter_(waiter) {}

// Defined here because the header only forward-declares SessionSettings, and unique_ptr needs the
// full type to delete it.
SessionConnectionTester::~SessionConnectionTester() = default;

ConnectionTrial SessionConnectionTester::Try(const NasConnection& connection, bool showMessages) {
    HoldUntrustedCertificate sink(sink_);
    NasSession session(*settings_);
    session.SetConnection(connection);
    session.SetMessageSink(&sink);
    session.SetRequestWaiter(waiter_);
    ConnectionTrial trial;
    trial.loginSucceeded = session.RunRequest(RequestKind::Login, {}, nullptr, showMessages);
    trial.status = session.status();
    // Whatever the checks after the login found, the NAS must not keep a login of ours.
    if (session.loginHeld()) session.RunRequest(RequestKind::Logout, {}, nullptr, true);
    if (trial.status == ConnectionStatus::CertificateUntrusted) {
        trial.untrustedCertificate = session.lastRefusedCertificate();
    }
    return trial;
}

}  // namespace tandrel
