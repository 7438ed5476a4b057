#pragma once
// Saved NAS connections: at most three, in subkeys "0", "1" and "2" of the root key, the
// password protected (core/crypto).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/crypto/crypto.h"
#include "platform/registry/registry_store.h"

namespace tandrel {

inline constexpr int kMaxNasEntries = 3;

struct NasEntry {
    std::u16string host;
    std::u16string account;
    std::u16string password;  // clear, in memory only
    std::u16string port;      // as text, the way it is stored
    bool https = false;
    // 0, 1 or 2: the stored slot. The pages take the slots in order, skipping those of
    // unreadable entries (UsableNasSlots).
    int slot = -1;
    std::string pin;  // pinned certificate key "sha256//<base64>", or empty

    // The stored "PW" text, kept when the password could not be recovered from it (the
    // decryption failed, or gave a text that would not protect back to the same units). Saving
    // writes it back unchanged instead of protecting `password`, so a failed start never
    // replaces the saved passwords with empty ones.
    std::optional<std::u16string> keptPasswordText;

    // A new clear password (typed by the user): saved protected from now on.
    void SetPassword(std::u16string clear) {
        password = std::move(clear);
        keptPasswordText.reset();
    }
    bool passwordRecovered() const { return !keptPasswordText.has_value(); }
};

enum class NasStatus {
    kOk,
    kMissing,          // load: no entry in that slot
    kUnreadable,       // load: the entry lacks one of its five values or holds one that cannot
                       // be used; it is left in the store as it is
    kInvalidArgument,  // a slot outside 0..2, a slot used twice, a malformed pin
    kTooLong,          // a text or password over 259 units: refused, nothing written
    kCryptoFailed,     // the password could not be protected: nothing written
    kStoreBusy,        // the store stayed busy in another process: nothing changed
    kStoreError,       // the store could not be read or written: nothing changed
};

const char* NasStatusText(NasStatus status);

// True for "sha256//" followed by the base64 form of a 32-byte digest.
bool IsPinText(std::string_view pin);

// Reads slot `slot`. The password is decrypted with settings.credentialPassphrase; when that
// fails the entry still loads, with an empty password and keptPasswordText set. An entry that
// lacks "Host", "ID", "PW", "Port" or "Https", or holds one that breaks its rule
// (value_rules.h), is kUnreadable and `problem` (when given) says why; the store is not
// changed, since the user's host, account and password are in there. A store that cannot be
// read gives kStoreBusy or kStoreError. A "Pin" value that is missing or malformed is simply no
// pin. `entry` is only written for kOk.
NasStatus LoadNasEntry(platform::RegistryStore& store, int slot, const CredentialSettings& settings,
                       NasEntry& entry, std::string* problem = nullptr);

// Writes `entry` into subkey entry.slot, in one transaction: "Host", "ID", "PW", "Port",
// "Https", and "Pin" when the entry has one (removed when it has none).
NasStatus SaveNasEntry(platform::RegistryStore& store, const NasEntry& entry,
                       const CredentialSettings& settings);

// Removes the entry of `slot`; kOk when there was none.
NasStatus DeleteNasEntry(platform::RegistryStore& store, int slot);

// Makes the stored slots match `entries` (the NAS pages) in one transaction: each entry is saved
// at its slot, the slots without one are deleted. The slots in `keptSlots` (those of unreadable
// entries) are neither written nor deleted; an entry for one of them is kInvalidArgument.
NasStatus SaveAllNasEntries(platform::RegistryStore& store, std::span<const NasEntry> entries,
                            const CredentialSettings& settings,
                            std::span<const int> keptSlots = {});

// A slot whose entry could not be read (kUnreadable).
struct UnreadableNasEntry {
    int slot = -1;
    std::string problem;  // why, for a message
    std::u16string host;  // the stored "Host" when that much could be read, else empty
};

struct NasEntriesLoad {
    std::vector<NasEntry> entries;  // by slot
    // Left in the store as they are; their slots are not given to other entries.
    std::vector<UnreadableNasEntry> unreadable;
    // The entries do not sit in the first slots free of unreadable ones (a slot was missing):
    // SaveAllNasEntries with the entries moved there makes the store match the pages. Never set
    // when the store could not be read (a good entry must not be dropped).
    bool rewriteNeeded = false;
    NasStatus status = NasStatus::kOk;  // kStoreBusy or kStoreError when a slot could not be read

    std::vector<int> UnreadableSlots() const;
};

// Loads slots 0, 1 and 2 in turn.
NasEntriesLoad LoadAllNasEntries(platform::RegistryStore& store,
                                 const CredentialSettings& settings);

// The slots the NAS pages are saved in, in page order: 0, 1 and 2 without `unreadableSlots`.
std::vector<int> UsableNasSlots(std::span<const int> unreadableSlots);

}  // namespace tandrel
