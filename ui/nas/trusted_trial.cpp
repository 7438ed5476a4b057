/*
 * Makes a first attempt and, if an untrusted certificate with a key was the obstacle, asks the
 * user and tries once more with that key pinned. The trial returned is that of the last attempt
 * made.
 */
#include "ui/nas/trusted_trial.h"

#include "api/session/nas_session.h"
#include "ui/nas/cert_trust_dlg.h"

namespace tandrel {

TrustedTrial TryTrustingOnAsk(NasConnectionTester& tester, const NasConnection& connection,
                              bool showMessages, QWidget* owner) {
    TrustedTrial result;
    result.trial = tester.Try(connection, showMessages);
    const PeerCertificate certificate = result.trial.untrustedCertificate;
    if (!showMessages || result.trial.status != ConnectionStatus::CertificateUntrusted ||
        !certificate.present() || certificate.publicKeyPin.empty()) {
        return result;
    }
    if (!CCertTrustDlg::Ask(certificate, QString::fromStdU16String(connection.host), owner)) {
        return result;
    }
    // Pins a copy, so the caller's connection stays unchanged and the key is handed back only
    // through result.pin.
    NasConnection pinned = connection;
    pinned.tls.pinnedPublicKey = certificate.publicKeyPin;
    // A NAS that shows another key now is refused (status 9) with its message.
    result.trial = tester.Try(pinned, true);
    // When the second attempt fails as well, the pin stays empty despite the user's yes.
    if (result.trial.loginSucceeded || result.trial.usable()) {
        result.pin = certificate.publicKeyPin;
    }
    return result;
}

}  // namespace tandrel
