/*
 * Builds the list of keys that manifest signatures are checked against; a key that does not decode
 * is left out, so the list can be empty.
 */
#include "updater/trusted_keys.h"

#include <optional>

#include "updater/updater_settings.h"

namespace tandrel::updater {

bool TestHooksBuiltIn() {
#ifdef TANDREL_UPDATER_TEST_HOOKS
    return true;
#else
    return false;
#endif
}

std::vector<PublicKey> TrustedKeys(const UpdaterSettings& settings) {
    std::vector<PublicKey> keys;
    if (std::optional<PublicKey> release = DecodePublicKey(TANDREL_UPDATER_RELEASE_KEY)) {
        keys.push_back(*release);
    }
    // Without the hooks the settings' key is ignored, even when well formed.
    if (TestHooksBuiltIn() && !settings.testPublicKey.empty()) {
        if (std::optional<PublicKey> test = DecodePublicKey(settings.testPublicKey)) {
            keys.push_back(*test);
        }
    }
    return keys;
}

}  // namespace tandrel::updater
