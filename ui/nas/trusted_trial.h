#pragma once
// A test login that offers to trust a NAS whose certificate no trusted authority issued: on the
// user's yes the test runs again with that NAS's public key pinned. Nothing else about
// certificates is relaxed, and a key that differs from the pinned one is refused.

#include <string>

#include "ui/nas/connection_tester.h"

class QWidget;

namespace tandrel {

struct TrustedTrial {
    ConnectionTrial trial;  // of the last attempt
    std::string pin;        // the key the user trusted for this NAS, or empty
};

// `showMessages` false: a quiet attempt that asks nobody (an untrusted certificate just fails).
TrustedTrial TryTrustingOnAsk(NasConnectionTester& tester, const NasConnection& connection,
                              bool showMessages, QWidget* owner);

}  // namespace tandrel
