#pragma once
// The keys whose manifest signatures the updater accepts: the release key built in, and one
// test key from the settings, only in builds made with the test hooks.

#include <vector>

#include "updater/manifest_signature.h"

namespace tandrel::updater {

struct UpdaterSettings;

// True in builds made with TANDREL_UPDATER_TEST_HOOKS (development and test builds).
bool TestHooksBuiltIn();

// The release key (the build's TANDREL_UPDATER_RELEASE_KEY), plus the settings' test key when
// the build has the test hooks and the key is well formed.
std::vector<PublicKey> TrustedKeys(const UpdaterSettings& settings);

}  // namespace tandrel::updater
