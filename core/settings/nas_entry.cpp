/*
 * Moves NAS entries between memory and the numbered slot subkeys of the store, converting the
 * password to its protected text and back. Loading checks the required values before it takes any,
 * then recovers the password. Saving goes the other way: PasswordText checks the entry and makes
 * the stored text first, and only then does a transaction run WriteEntry, so a refused entry
 * leaves the store alone. Loading and saving the whole set are tied together by the unreadable
 * slots, which a caller hands back as the slots to keep.
 */
#include "core/settings/nas_entry.h"

#include <array>
#include <cstdint>

#include "core/settings/registry_layout.h"
#include "core/settings/value_rules.h"
#include "core/text/text_codec.h"

namespace tandrel {

using platform::RegistryStore;
using platform::RegStatus;
using platform::RegValue;
namespace layout = reg_layout;

namespace {

bool ValidSlot(int slot) {
    return slot >= 0 && slot < kMaxNasEntries;
}

// Adds one digit, so slot 2 gives the root key followed by \2. The slot must have passed
// ValidSlot, since from 10 upwards the sum is no longer a digit.
std::u16string SlotKey(int slot) {
    return std::u16string(layout::kRootKey) + u'\\' + static_cast<char16_t>(u'0' + slot);
}

// kNotFound has no case of its own and would become kStoreError, so it is dealt with earlier:
// LoadNasEntry makes it kMissing, RemoveSlot makes it kOk.
NasStatus FromStore(RegStatus status) {
    switch (status) {
        case RegStatus::kOk:
            return NasStatus::kOk;
        case RegStatus::kBusy:
            return NasStatus::kStoreBusy;
        case RegStatus::kInvalidArgument:
            return NasStatus::kInvalidArgument;
        default:
            return NasStatus::kStoreError;
    }
}

// Decrypts the stored text and tests the result by protecting it again. This relies on
// ProtectPassword giving the same text for the same password and passphrase; a form with a random
// part would mark every password as not recovered.
void RecoverPassword(const std::u16string& stored, const CredentialSettings& settings,
                     NasEntry& entry) {
    CCrypto crypto;
    std::u16string clear;
    std::u16string again;
    // Protecting the result again must give the stored units back; when it does not (the
    // decrypted text stopped at a zero unit) the stored text is all there is to keep.
    bool recovered =
        crypto.UnprotectPassword(stored, settings.credentialPassphrase, clear) ==
            CryptoStatus::kOk &&
        crypto.ProtectPassword(clear, settings.credentialPassphrase, again) == CryptoStatus::kOk &&
        again == stored;
    entry.password = std::move(clear);
    if (recovered) {
        entry.keptPasswordText.reset();
    } else {
        entry.keptPasswordText = stored;
    }
}

// The clear password is not measured here because ProtectPassword reports kTooLong itself. A kept
// text bypasses that call, so its length is tested here. Exactly kMaxTextUnits still passes.
bool TooLong(const NasEntry& entry) {
    return entry.host.size() > layout::kMaxTextUnits ||
           entry.account.size() > layout::kMaxTextUnits ||
           entry.port.size() > layout::kMaxTextUnits ||
           (entry.keptPasswordText && entry.keptPasswordText->size() > layout::kMaxTextUnits);
}

// The "PW" text to store for `entry`, checked before anything is written.
NasStatus PasswordText(const NasEntry& entry, const CredentialSettings& settings,
                       std::u16string& text) {
    if (!ValidSlot(entry.slot) || (!entry.pin.empty() && !IsPinText(entry.pin))) {
        return NasStatus::kInvalidArgument;
    }
    if (TooLong(entry)) return NasStatus::kTooLong;
    // A kept text wins over the password, so saving under a wrong passphrase writes the same units
    // back.
    if (entry.keptPasswordText) {
        text = *entry.keptPasswordText;
        return NasStatus::kOk;
    }
    CCrypto crypto;
    switch (crypto.ProtectPassword(entry.password, settings.credentialPassphrase, text)) {
        case CryptoStatus::kOk:
            return NasStatus::kOk;
        case CryptoStatus::kTooLong:
            return NasStatus::kTooLong;
        case CryptoStatus::kInvalidPassword:
            return NasStatus::kInvalidArgument;
        default:
            return NasStatus::kCryptoFailed;
    }
}

// Must run inside a transaction: a failure after CreateKey leaves part of the entry written, and
// the returned status is what tells Transact to drop it.
RegStatus WriteEntry(RegistryStore& store, const NasEntry& entry, const std::u16string& pwText) {
    const std::u16string key = SlotKey(entry.slot);
    RegStatus status = store.CreateKey(key);
    // After the first failure the remaining calls do nothing, so that failure is the status
    // returned.
    auto text = [&](std::u16string_view name, std::u16string_view value) {
        if (status == RegStatus::kOk) status = store.SetString(key, name, value);
    };
    text(layout::kHost, entry.host);
    text(layout::kAccount, entry.account);
    text(layout::kPassword, pwText);
    text(layout::kPort, entry.port);
    if (status == RegStatus::kOk) status = store.SetDword(key, layout::kHttps, entry.https ? 1 : 0);
    if (status != RegStatus::kOk) return status;
    if (!entry.pin.empty()) return store.SetString(key, layout::kPin, FromUtf8(entry.pin));
    // A pin stored earlier must not outlive its removal from the entry; having none to delete
    // counts as success.
    status = store.DeleteValue(key, layout::kPin);
    return status == RegStatus::kNotFound ? RegStatus::kOk : status;
}

RegStatus RemoveSlot(RegistryStore& store, int slot) {
    RegStatus status = store.DeleteTree(SlotKey(slot));
    return status == RegStatus::kNotFound ? RegStatus::kOk : status;
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

}  // namespace

const char* NasStatusText(NasStatus status) {
    switch (status) {
        case NasStatus::kOk:
            return "success";
        case NasStatus::kMissing:
            return "no NAS is saved in this slot";
        case NasStatus::kUnreadable:
            return "the saved NAS cannot be read; it is kept as it is";
        case NasStatus::kInvalidArgument:
            return "invalid slot, password or certificate pin";
        case NasStatus::kTooLong:
            return "a text is longer than 259 characters";
        case NasStatus::kCryptoFailed:
            return "the password could not be protected";
        case NasStatus::kStoreBusy:
            return "the settings store stayed busy in another process";
        case NasStatus::kStoreError:
            return "the settings store could not be read or written";
    }
    return "unknown status";
}

// The length must be exactly 8 + 44 = 52. A 32-byte digest takes 43 base64 characters and one '=',
// so the loop stops before the last character, which is tested separately.
bool IsPinText(std::string_view pin) {
    constexpr std::string_view kPrefix = "sha256//";
    constexpr std::size_t kDigestChars = 44;  // 32 bytes in base64, one '=' of padding
    if (pin.size() != kPrefix.size() + kDigestChars || pin.substr(0, kPrefix.size()) != kPrefix) {
        return false;
    }
    std::string_view digest = pin.substr(kPrefix.size());
    for (std::size_t i = 0; i + 1 < digest.size(); ++i) {
        if (!IsBase64Char(digest[i])) return false;
    }
    return digest.back() == '=';
}

NasStatus LoadNasEntry(RegistryStore& store, int slot, const CredentialSettings& settings,
                       NasEntry& entry, std::string* problem) {
    if (!ValidSlot(slot)) return NasStatus::kInvalidArgument;
    const std::u16string key = SlotKey(slot);
    NasEntry loaded;
    loaded.slot = slot;
    std::u16string pwText;
    // An unusable entry is not a store failure: the body returns kOk and leaves the reason here,
    // to be tested once the status is known to be good.
    std::string unreadable;
    RegStatus status = store.Transact([&] {
        RegStatus opened = store.OpenKey(key);
        if (opened != RegStatus::kOk) return opened;
        // Every value is checked before any is taken: one that cannot be used makes the whole
        // entry unreadable, and nothing is changed.
        for (std::u16string_view name : RequiredNasValues()) {
            RegValue value;
            RegStatus read = store.GetValue(key, name, value);
            if (read == RegStatus::kNotFound) {
                unreadable = "it has no \"" + ToUtf8(name) + "\" value";
                return RegStatus::kOk;
            }
            if (read != RegStatus::kOk) return read;
            unreadable = NasValueProblem(name, value);
            if (!unreadable.empty()) return RegStatus::kOk;
        }
        std::uint32_t https = 0;
        // All five reads run while the list is built, in the order written; the loop then returns
        // the first failure among them.
        for (RegStatus read : {store.GetString(key, layout::kHost, loaded.host),
                               store.GetString(key, layout::kAccount, loaded.account),
                               store.GetString(key, layout::kPassword, pwText),
                               store.GetString(key, layout::kPort, loaded.port),
                               store.GetDword(key, layout::kHttps, https)}) {
            if (read != RegStatus::kOk) return read;
        }
        loaded.https = https != 0;
        std::u16string pin;
        if (store.GetString(key, layout::kPin, pin) == RegStatus::kOk) {
            std::string pinText = ToUtf8(pin);
            if (IsPinText(pinText)) loaded.pin = std::move(pinText);
        }
        return RegStatus::kOk;
    });
    if (status == RegStatus::kNotFound) return NasStatus::kMissing;
    if (status != RegStatus::kOk) return FromStore(status);
    if (!unreadable.empty()) {
        if (problem) *problem = std::move(unreadable);
        return NasStatus::kUnreadable;
    }
    RecoverPassword(pwText, settings, loaded);
    // Assigned after every early return, so a failed load leaves the caller's entry as it was.
    entry = std::move(loaded);
    return NasStatus::kOk;
}

NasStatus SaveNasEntry(RegistryStore& store, const NasEntry& entry,
                       const CredentialSettings& settings) {
    std::u16string pwText;
    NasStatus checked = PasswordText(entry, settings, pwText);
    if (checked != NasStatus::kOk) return checked;
    return FromStore(store.Transact([&] { return WriteEntry(store, entry, pwText); }));
}

NasStatus DeleteNasEntry(RegistryStore& store, int slot) {
    if (!ValidSlot(slot)) return NasStatus::kInvalidArgument;
    return FromStore(RemoveSlot(store, slot));
}

// All entries are checked and their password texts made before the transaction starts, so one bad
// entry refuses the whole set. With entries for slots 0 and 2 and keptSlots holding 1, slots 0 and
// 2 are written and 1 is left alone. Without keptSlots, slot 1 would be deleted, along with any
// unreadable entry in it.
NasStatus SaveAllNasEntries(RegistryStore& store, std::span<const NasEntry> entries,
                            const CredentialSettings& settings, std::span<const int> keptSlots) {
    std::array<const NasEntry*, kMaxNasEntries> bySlot{};
    std::array<std::u16string, kMaxNasEntries> pwTexts;
    std::array<bool, kMaxNasEntries> kept{};
    for (int slot : keptSlots) {
        if (ValidSlot(slot)) kept[slot] = true;
    }
    for (const NasEntry& entry : entries) {
        // ValidSlot must come first, since the two lookups after it use the slot as an index.
        if (!ValidSlot(entry.slot) || bySlot[entry.slot] != nullptr || kept[entry.slot]) {
            return NasStatus::kInvalidArgument;
        }
        NasStatus checked = PasswordText(entry, settings, pwTexts[entry.slot]);
        if (checked != NasStatus::kOk) return checked;
        bySlot[entry.slot] = &entry;
    }
    return FromStore(store.Transact([&] {
        for (int slot = 0; slot < kMaxNasEntries; ++slot) {
            if (kept[slot]) continue;
            RegStatus status = bySlot[slot] ? WriteEntry(store, *bySlot[slot], pwTexts[slot])
                                            : RemoveSlot(store, slot);
            if (status != RegStatus::kOk) return status;
        }
        return RegStatus::kOk;
    }));
}

std::vector<int> NasEntriesLoad::UnreadableSlots() const {
    std::vector<int> slots;
    for (const UnreadableNasEntry& u : unreadable)
        slots.push_back(u.slot);
    return slots;
}

// A store failure in one slot does not end the loop; the other slots are still tried, and status
// holds the last such failure.
NasEntriesLoad LoadAllNasEntries(RegistryStore& store, const CredentialSettings& settings) {
    NasEntriesLoad result;
    for (int slot = 0; slot < kMaxNasEntries; ++slot) {
        NasEntry entry;
        std::string problem;
        NasStatus status = LoadNasEntry(store, slot, settings, entry, &problem);
        if (status == NasStatus::kOk) {
            result.entries.push_back(std::move(entry));
        } else if (status == NasStatus::kUnreadable) {
            UnreadableNasEntry& u = result.unreadable.emplace_back();
            u.slot = slot;
            u.problem = std::move(problem);
            // Read separately because LoadNasEntry hands out nothing for an unreadable entry. A
            // failure here only leaves the host empty.
            std::u16string host;
            if (store.GetString(SlotKey(slot), layout::kHost, host) == RegStatus::kOk &&
                host.size() <= layout::kMaxTextUnits) {
                u.host = std::move(host);
            }
        } else if (status != NasStatus::kMissing) {
            result.status = status;
        }
    }
    // Entries from slots 0 and 2 with nothing unreadable are compared with 0, 1, 2: the second
    // sits in 2 instead of 1, so a rewrite is needed. If slot 1 is unreadable, the usable slots
    // are 0 and 2 and both match. The index stays in range because a slot is either loaded or
    // unreadable, never both.
    if (result.status == NasStatus::kOk) {
        const std::vector<int> usable = UsableNasSlots(result.UnreadableSlots());
        for (std::size_t i = 0; i < result.entries.size(); ++i) {
            if (result.entries[i].slot != usable[i]) result.rewriteNeeded = true;
        }
    }
    return result;
}

// The result is ascending, which the comparison in LoadAllNasEntries depends on. Repeated or
// out-of-range numbers in the input change nothing.
std::vector<int> UsableNasSlots(std::span<const int> unreadableSlots) {
    std::vector<int> usable;
    for (int slot = 0; slot < kMaxNasEntries; ++slot) {
        bool held = false;
        for (int taken : unreadableSlots)
            held = held || taken == slot;
        if (!held) usable.push_back(slot);
    }
    return usable;
}

}  // namespace tandrel
