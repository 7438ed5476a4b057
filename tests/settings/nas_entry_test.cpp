// Saved NAS entries: round trips, unreadable entries kept as they are, the three slots, the
// optional pin, and passwords that could not be recovered.
#include <sqlite3.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/settings/nas_entry.h"
#include "core/settings/registry_layout.h"
#include "core/text/text_codec.h"
#include "tests/registry/store_test_support.h"
#include "tests/settings/nas_test_support.h"

namespace tandrel {
namespace {

using platform::RegStatus;
using platform::RegType;
using testing::MakeEntry;
using testing::SlotKey;
using testing::StoredPw;
using testing::WriteRawEntry;
namespace layout = reg_layout;

// A SHA-256 digest of 32 bytes takes 44 base64 characters, the last of them "=". 'Q' stands for
// the bits 010000, so the two spare bits at the end are zero.
const std::string kPin = "sha256//" + std::string(43, 'Q') + "=";
// The units stored for "secret" under the passphrase "Kestrin", fixed here so that loading is
// checked without relying on what the saving code produces.
const std::u16string kSecretStored{0x5B8B, 0x3637, 0xA260, 0x6045, 0x0358, 0x1A4A};

// Keeps OpenSSL from finding its legacy provider while it exists: MD5 and RC4 are unavailable.
class NoLegacyProvider {
  public:
    // The old value is copied before setenv runs, because setenv may invalidate the pointer that
    // getenv returned. The variable belongs to the whole process, not just to this test.
    NoLegacyProvider() {
        const char* saved = std::getenv("OPENSSL_MODULES");
        if (saved) saved_ = saved;
        hadValue_ = saved != nullptr;
        setenv("OPENSSL_MODULES", "/nonexistent/ossl-modules", 1);
    }
    ~NoLegacyProvider() {
        if (hadValue_) {
            setenv("OPENSSL_MODULES", saved_.c_str(), 1);
        } else {
            unsetenv("OPENSSL_MODULES");
        }
    }

  private:
    std::string saved_;
    // Tells a variable that was unset from one set to an empty text; saved_ is empty in both
    // cases.
    bool hadValue_ = false;
};

class NasEntries : public ::testing::Test {
  protected:
    // The passphrase is written out here; the default settings_ protect with the same one, as the
    // first test shows.
    NasStatus Load(int slot, NasEntry& entry, std::u16string passphrase = u"Kestrin") {
        return LoadNasEntry(*store_, slot, CredentialSettings{passphrase}, entry);
    }
    bool SlotExists(int slot) { return store_->OpenKey(SlotKey(slot)) == RegStatus::kOk; }

    // Declared before store_, which opens a file in it. Members are destroyed in reverse order, so
    // the store goes before the folder.
    testing::TempFolder folder_;
    std::unique_ptr<platform::RegistryStore> store_ =
        testing::OpenTestStore(folder_.File("registry.db"));
    CredentialSettings settings_;
};

// Each case is saved over the one before in slot 1, so replacing is covered too: the third case
// has no pin, follows one that has, and must load back without it.
TEST_F(NasEntries, SavedEntriesLoadBackWithTheirPasswordsProtected) {
    // A password whose cipher text has a zero unit: its first unit equals the key stream's.
    CCrypto crypto;
    // The cipher XORs with a key stream that is the same each time for one passphrase. Protecting
    // "A" gives 'A' ^ k0, so XORing with 'A' again leaves k0. A password that starts with k0 gets
    // k0 ^ k0 = 0 as its first stored unit.
    std::u16string probe;
    ASSERT_EQ(crypto.ProtectPassword(u"A", u"Kestrin", probe), CryptoStatus::kOk);
    const std::u16string zeroCipher{static_cast<char16_t>(probe[0] ^ u'A'), u'b', u'c'};

    struct Case {
        std::u16string password;
        bool https;
        std::string pin;
    };
    // The third and fourth passwords are the limits: empty, and 259 units, the longest that is
    // taken. zeroCipher has to stay last, because the check after the loop looks for the zero in
    // what it left in the store.
    const Case cases[] = {
        {u"secret", false, ""},    {u"p\u00e4ssw\u00f6rd \U0001F511", true, kPin},
        {u"", false, ""},          {std::u16string(259, u'p'), true, ""},
        {zeroCipher, false, kPin},
    };
    for (const Case& c : cases) {
        NasEntry entry = MakeEntry(1, u"nas.local", c.password);
        entry.https = c.https;
        entry.pin = c.pin;
        ASSERT_EQ(SaveNasEntry(*store_, entry, settings_), NasStatus::kOk);

        std::u16string expectedPw;
        // Protection adds nothing random, so repeating it with the same passphrase gives the very
        // units that saving must have stored.
        ASSERT_EQ(crypto.ProtectPassword(c.password, u"Kestrin", expectedPw), CryptoStatus::kOk);
        EXPECT_EQ(StoredPw(*store_, 1), expectedPw);  // never the clear text

        NasEntry back;
        ASSERT_EQ(Load(1, back), NasStatus::kOk);
        EXPECT_EQ(back.slot, 1);
        EXPECT_EQ(back.host, u"nas.local");
        EXPECT_EQ(back.account, u"admin");
        EXPECT_EQ(back.password, c.password);
        EXPECT_EQ(back.port, u"8080");
        EXPECT_EQ(back.https, c.https);
        EXPECT_EQ(back.pin, c.pin);
        EXPECT_TRUE(back.passwordRecovered());
    }
    ASSERT_NE(StoredPw(*store_, 1).find(u'\0'), std::u16string::npos);  // the last case
}

// The slot is written without SaveNasEntry. The last argument is the Https dword, and the pin,
// which is not written, must load as empty and not as a problem.
TEST_F(NasEntries, WindowsStoredPasswordReadsBack) {
    WriteRawEntry(*store_, 0, u"192.168.1.20", kSecretStored, 1);
    NasEntry entry;
    ASSERT_EQ(Load(0, entry), NasStatus::kOk);
    EXPECT_EQ(entry.password, u"secret");
    EXPECT_TRUE(entry.https);
    EXPECT_TRUE(entry.pin.empty());
}

// An entry the program cannot use is reported and left exactly as it is: it holds the user's
// host, account and password.
TEST_F(NasEntries, UnreadableEntryIsKeptUntouchedWhenLoaded) {
    using platform::RegValue;
    struct Case {
        const char* what;
        std::u16string_view value;
        std::optional<RegValue> stored;  // none: the value is removed
        std::string problem;             // part of what LoadNasEntry says
    };
    // Texts may have 259 units, so 260 is the first length refused. The eleven digits of
    // "99999999999" do not fit in 32 bits, so a number that wrapped round must not pass for a
    // valid port.
    const Case cases[] = {
        {"no Host", layout::kHost, std::nullopt, "no \"Host\""},
        {"no ID", layout::kAccount, std::nullopt, "no \"ID\""},
        {"no PW", layout::kPassword, std::nullopt, "no \"PW\""},
        {"no Port", layout::kPort, std::nullopt, "no \"Port\""},
        {"no Https", layout::kHttps, std::nullopt, "no \"Https\""},
        {"Host of another type", layout::kHost, RegValue{RegType::kDword, platform::DwordBytes(1)},
         "\"Host\" must be a text"},
        {"Https as text", layout::kHttps, RegValue{RegType::kSz, platform::TextBytes(u"yes")},
         "\"Https\" must be a dword"},
        {"Host over 259 units", layout::kHost,
         RegValue{RegType::kSz, platform::TextBytes(std::u16string(260, u'h'))},
         "\"Host\" must be a text"},
        {"Port beyond 65534", layout::kPort,
         RegValue{RegType::kSz, platform::TextBytes(u"99999999999")},
         "\"Port\" must be a port number"},
        {"Port with letters", layout::kPort, RegValue{RegType::kSz, platform::TextBytes(u"80a")},
         "\"Port\" must be a port number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both slots are written anew in each pass, since the save further down empties slot 0 and
        // slot 2 still carries the damage of the case before. Slot 0 shows that a bad entry does
        // not stop a good one from loading.
        WriteRawEntry(*store_, 0, u"other.local", kSecretStored);
        WriteRawEntry(*store_, 2, u"nas.local", kSecretStored);
        if (c.stored) {
            ASSERT_EQ(store_->SetValue(SlotKey(2), c.value, *c.stored), RegStatus::kOk);
        } else {
            ASSERT_EQ(store_->DeleteValue(SlotKey(2), c.value), RegStatus::kOk);
        }
        ASSERT_EQ(store_->SetString(SlotKey(2), layout::kPin, FromUtf8(kPin)), RegStatus::kOk);
        std::vector<platform::RegNamedValue> before;
        // Taken after the damage, so the comparison at the end expects the faulty value to stay as
        // well.
        ASSERT_EQ(store_->Values(SlotKey(2), before), RegStatus::kOk);

        NasEntry entry;
        // A marker: a load that fails must not fill in part of the caller's entry.
        entry.host = u"untouched";
        std::string problem;
        EXPECT_EQ(LoadNasEntry(*store_, 2, settings_, entry, &problem), NasStatus::kUnreadable);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(entry.host, u"untouched");

        NasEntriesLoad loaded = LoadAllNasEntries(*store_, settings_);
        EXPECT_EQ(loaded.status, NasStatus::kOk);
        ASSERT_EQ(loaded.entries.size(), 1u);
        EXPECT_EQ(loaded.entries[0].slot, 0);
        ASSERT_EQ(loaded.unreadable.size(), 1u);
        EXPECT_EQ(loaded.unreadable[0].slot, 2);
        EXPECT_EQ(loaded.unreadable[0].problem, problem);
        // The host is still reported when another value is at fault; in the three cases that
        // damage Host itself it is empty.
        const bool hostReadable = c.value != layout::kHost;
        EXPECT_EQ(loaded.unreadable[0].host, hostReadable ? u"nas.local" : u"");
        EXPECT_FALSE(loaded.rewriteNeeded);  // slot 0 is the first usable one

        // Saving the pages leaves it alone; giving its slot to a page is refused.
        const std::vector<int> kept = loaded.UnreadableSlots();
        EXPECT_EQ(UsableNasSlots(kept), (std::vector<int>{0, 1}));
        // An empty list of pages empties the slots that are not in kept: slot 0 goes, slot 2
        // stays.
        ASSERT_EQ(SaveAllNasEntries(*store_, {}, settings_, kept), NasStatus::kOk);
        EXPECT_FALSE(SlotExists(0));
        const std::vector<NasEntry> intoKept = {MakeEntry(2, u"new", u"pw")};
        EXPECT_EQ(SaveAllNasEntries(*store_, intoKept, settings_, kept),
                  NasStatus::kInvalidArgument);

        std::vector<platform::RegNamedValue> after;
        ASSERT_EQ(store_->Values(SlotKey(2), after), RegStatus::kOk);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].name, before[i].name);
            EXPECT_EQ(after[i].value.type, before[i].value.type);
            EXPECT_EQ(after[i].value.data, before[i].value.data);
        }
    }
    NasEntry entry;
    EXPECT_EQ(Load(3, entry), NasStatus::kInvalidArgument);
    EXPECT_EQ(Load(-1, entry), NasStatus::kInvalidArgument);
}

// The pages go into the slots free of unreadable entries, in order.
TEST_F(NasEntries, EntriesBehindAnUnreadableOneAskForTheRewriteIntoFreeSlots) {
    WriteRawEntry(*store_, 1, u"bad.local", kSecretStored);
    ASSERT_EQ(store_->DeleteValue(SlotKey(1), layout::kPort), RegStatus::kOk);
    WriteRawEntry(*store_, 2, u"good.local", kSecretStored);
    NasEntriesLoad loaded = LoadAllNasEntries(*store_, settings_);
    ASSERT_EQ(loaded.entries.size(), 1u);
    EXPECT_EQ(loaded.entries[0].slot, 2);
    EXPECT_TRUE(loaded.rewriteNeeded);  // slot 0 is free
    const std::vector<int> usable = UsableNasSlots(loaded.UnreadableSlots());
    EXPECT_EQ(usable, (std::vector<int>{0, 2}));
    // Loading reports an entry under the slot where it was found and moves nothing. The caller
    // assigns the new slot, here 0 instead of 2, and then saves.
    loaded.entries[0].slot = usable[0];
    // Slot 2 is now named neither by a page nor by the list of unreadable slots, so the save
    // removes it. Slot 1 stays because it is in that list.
    ASSERT_EQ(SaveAllNasEntries(*store_, loaded.entries, settings_, loaded.UnreadableSlots()),
              NasStatus::kOk);
    loaded = LoadAllNasEntries(*store_, settings_);
    ASSERT_EQ(loaded.entries.size(), 1u);
    EXPECT_EQ(loaded.entries[0].slot, 0);
    EXPECT_EQ(loaded.entries[0].host, u"good.local");
    EXPECT_FALSE(loaded.rewriteNeeded);
    ASSERT_EQ(loaded.unreadable.size(), 1u);
    EXPECT_EQ(loaded.unreadable[0].slot, 1);
    EXPECT_EQ(loaded.unreadable[0].host, u"bad.local");
    EXPECT_FALSE(SlotExists(2));
}

TEST_F(NasEntries, ThreeEntriesLoadAndSaveAllMakesTheSlotsMatchThePages) {
    for (int slot = 0; slot < 3; ++slot) {
        NasEntry entry = MakeEntry(slot, u"nas" + std::u16string(1, u'0' + slot), u"pw");
        entry.pin = slot == 1 ? kPin : "";
        ASSERT_EQ(SaveNasEntry(*store_, entry, settings_), NasStatus::kOk);
    }
    NasEntriesLoad loaded = LoadAllNasEntries(*store_, settings_);
    ASSERT_EQ(loaded.entries.size(), 3u);
    EXPECT_FALSE(loaded.rewriteNeeded);
    EXPECT_EQ(loaded.entries[1].pin, kPin);

    // The page of slot 1 goes; the others are rewritten (one with a new password), and the
    // pin of a page that keeps it survives the rewrite.
    std::vector<NasEntry> pages = {loaded.entries[0], loaded.entries[2]};
    pages[1].SetPassword(u"changed");
    pages[0].pin = kPin;
    ASSERT_EQ(SaveAllNasEntries(*store_, pages, settings_), NasStatus::kOk);
    EXPECT_FALSE(SlotExists(1));
    NasEntry entry;
    ASSERT_EQ(Load(0, entry), NasStatus::kOk);
    EXPECT_EQ(entry.host, u"nas0");
    EXPECT_EQ(entry.pin, kPin);
    // entry still holds the pin of slot 0 here, so the empty pin below shows that loading clears
    // what an earlier load left.
    ASSERT_EQ(Load(2, entry), NasStatus::kOk);
    EXPECT_EQ(entry.password, u"changed");
    EXPECT_TRUE(entry.pin.empty());

    // A missing slot asks for the rewrite.
    loaded = LoadAllNasEntries(*store_, settings_);
    ASSERT_EQ(loaded.entries.size(), 2u);
    EXPECT_TRUE(loaded.rewriteNeeded);
    EXPECT_TRUE(loaded.unreadable.empty());
}

// The checks have to come before the first change. The set with slot 3, for one, does not name
// slot 0, so a save that emptied unnamed slots first would lose the good entry there.
TEST_F(NasEntries, InvalidSetsAndOverLongTextsWriteNothing) {
    ASSERT_EQ(SaveNasEntry(*store_, MakeEntry(0, u"keep", u"pw"), settings_), NasStatus::kOk);
    const std::u16string before = StoredPw(*store_, 0);

    NasEntry badPin = MakeEntry(1, u"a", u"pw");
    badPin.pin = "sha1//abc";
    NasEntry longHost = MakeEntry(1, std::u16string(260, u'h'), u"pw");
    NasEntry longPassword = MakeEntry(1, u"a", std::u16string(260, u'p'));
    // The length is given because the constructor would otherwise stop at the zero. Such a
    // password has to be refused: decryption ends the text at a zero unit and would give back just
    // "p".
    NasEntry zeroPassword = MakeEntry(1, u"a", std::u16string(u"p\0w", 3));
    struct Case {
        const char* what;
        std::vector<NasEntry> pages;
        NasStatus expected;
    };
    const Case cases[] = {
        {"slot 3", {MakeEntry(3, u"a", u"pw")}, NasStatus::kInvalidArgument},
        {"slot used twice",
         {MakeEntry(1, u"a", u"pw"), MakeEntry(1, u"b", u"pw")},
         NasStatus::kInvalidArgument},
        {"four entries",
         {MakeEntry(0, u"a", u"pw"), MakeEntry(1, u"b", u"pw"), MakeEntry(2, u"c", u"pw"),
          MakeEntry(2, u"d", u"pw")},
         NasStatus::kInvalidArgument},
        {"malformed pin", {badPin}, NasStatus::kInvalidArgument},
        {"host over 259 units", {longHost}, NasStatus::kTooLong},
        {"password over 259 units", {longPassword}, NasStatus::kTooLong},
        {"password with a zero unit", {zeroPassword}, NasStatus::kInvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SaveAllNasEntries(*store_, c.pages, settings_), c.expected);
        // Saving a single entry makes the same checks on it; a slot used twice can occur just in a
        // set.
        if (c.pages.size() == 1) {
            EXPECT_EQ(SaveNasEntry(*store_, c.pages[0], settings_), c.expected);
        }
        EXPECT_EQ(StoredPw(*store_, 0), before);
        EXPECT_FALSE(SlotExists(1));
        EXPECT_FALSE(SlotExists(3));
    }
    EXPECT_EQ(DeleteNasEntry(*store_, 1), NasStatus::kOk);  // nothing there: fine
    EXPECT_EQ(DeleteNasEntry(*store_, 0), NasStatus::kOk);
    EXPECT_FALSE(SlotExists(0));
}

TEST_F(NasEntries, UnrecoveredPasswordIsWrittenBackAsStored) {
    // Under "other", this password decrypts to a text that ends at a zero unit after one
    // character: protecting that text again would store one unit instead of four.
    CCrypto crypto;
    std::u16string kestrin;
    std::u16string other;
    // Protecting the same text under both passphrases lays both key streams open: XORing each
    // result with 'A' leaves the stream itself.
    ASSERT_EQ(crypto.ProtectPassword(u"AAAA", u"Kestrin", kestrin), CryptoStatus::kOk);
    ASSERT_EQ(crypto.ProtectPassword(u"AAAA", u"other", other), CryptoStatus::kOk);
    std::u16string truncating = u"xyzw";
    // Let k and o be the second units of the two key streams. The character is k ^ o, so it is
    // stored as k ^ o ^ k = o, and decrypting with "other" gives o ^ o = 0, which ends the text
    // after one character.
    truncating[1] = static_cast<char16_t>((kestrin[1] ^ u'A') ^ (other[1] ^ u'A'));

    ASSERT_EQ(SaveNasEntry(*store_, MakeEntry(0, u"nas0", u"secret"), settings_), NasStatus::kOk);
    ASSERT_EQ(SaveNasEntry(*store_, MakeEntry(1, u"nas1", truncating), settings_), NasStatus::kOk);
    const std::u16string stored0 = StoredPw(*store_, 0);
    const std::u16string stored1 = StoredPw(*store_, 1);

    struct Case {
        const char* what;
        std::u16string passphrase;
        bool noProvider;
    };
    const Case cases[] = {
        {"wrong passphrase", u"other", false},
        {"no RC4 provider", u"Kestrin", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CredentialSettings wrong{c.passphrase};
        NasEntriesLoad loaded;
        {
            std::optional<NoLegacyProvider> noProvider;
            // Destroyed at the end of the inner block, so the provider can be found again by the
            // load after the loop.
            if (c.noProvider) noProvider.emplace();
            loaded = LoadAllNasEntries(*store_, wrong);
            ASSERT_EQ(loaded.entries.size(), 2u);
            // Neither case makes an entry unreadable. RC4 has no check value, so a wrong
            // passphrase gives a different text and not an error.
            EXPECT_NE(loaded.entries[0].password, u"secret");
            EXPECT_NE(loaded.entries[1].password, truncating);
            EXPECT_FALSE(loaded.entries[1].passwordRecovered());
            // With the wrong passphrase, decrypting slot 0 and protecting it again cancels out: c
            // ^ o ^ o = c. Slot 1 has lost the end of its text, so it must be written from the
            // stored units. The save runs while the provider may be missing, so that path cannot
            // depend on the cipher.
            ASSERT_EQ(SaveAllNasEntries(*store_, loaded.entries, wrong), NasStatus::kOk);
        }
        EXPECT_EQ(StoredPw(*store_, 0), stored0);
        EXPECT_EQ(StoredPw(*store_, 1), stored1);
    }
    // With the right passphrase everything is still there.
    NasEntriesLoad loaded = LoadAllNasEntries(*store_, settings_);
    ASSERT_EQ(loaded.entries.size(), 2u);
    EXPECT_EQ(loaded.entries[0].password, u"secret");
    EXPECT_EQ(loaded.entries[1].password, truncating);

    // A new password the user typed needs the cipher: without it nothing is written.
    NoLegacyProvider noProvider;
    NasEntry typed = loaded.entries[0];
    // The typed password replaces the loaded one, so there are no stored units to write back and
    // it has to be protected.
    typed.SetPassword(u"new");
    EXPECT_EQ(SaveNasEntry(*store_, typed, settings_), NasStatus::kCryptoFailed);
    EXPECT_EQ(StoredPw(*store_, 0), stored0);
}

TEST_F(NasEntries, BusyStoreDeletesNothing) {
    WriteRawEntry(*store_, 0, u"nas0", kSecretStored);
    ASSERT_EQ(store_->DeleteValue(SlotKey(0), layout::kHttps), RegStatus::kOk);  // broken
    WriteRawEntry(*store_, 1, u"nas1", kSecretStored);

    // Another connection holds the write lock for longer than our busy time-out.
    auto impatient = platform::RegistryStore::Open(folder_.File("registry.db"),
                                                   {.busyTimeout = std::chrono::milliseconds(50)});
    ASSERT_TRUE(impatient.store);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(folder_.File("registry.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, before anything is written.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    NasEntriesLoad loaded = LoadAllNasEntries(*impatient.store, settings_);
    EXPECT_EQ(loaded.status, NasStatus::kStoreBusy);
    // Callers have to look at status first: the empty list means that nothing was read, and saving
    // it as the pages would empty the slots.
    EXPECT_FALSE(loaded.rewriteNeeded);
    EXPECT_TRUE(loaded.entries.empty());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(loaded.unreadable.empty());  // not taken for unreadable while the store was busy
    EXPECT_TRUE(SlotExists(0));
    NasEntry entry;
    EXPECT_EQ(Load(1, entry), NasStatus::kOk);
    EXPECT_EQ(Load(0, entry), NasStatus::kUnreadable);
    EXPECT_TRUE(SlotExists(0));
}

}  // namespace
}  // namespace tandrel
