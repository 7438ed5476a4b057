// Moving over from Windows: registry exports read and written into the store, all or nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings/app_settings.h"
#include "core/settings/nas_entry.h"
#include "core/settings/regimport/reg_import.h"
#include "core/settings/registry_layout.h"
#include "tests/registry/store_test_support.h"

namespace tandrel::regimport {
namespace {

using platform::RegStatus;
using platform::RegType;
using platform::RegValue;
namespace layout = reg_layout;

// The bytes of a .reg file: byte-order mark, then the text as UTF-16LE, unit for unit.
std::string RegBytes(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        // Low byte first: 0xDF26 becomes 26 DF. Nothing is converted, so a lone surrogate gets
        // into the bytes as it is.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

constexpr std::u16string_view kHead =
    u"Windows Registry Editor Version 5.00\r\n\r\n"
    u"[HKEY_CURRENT_USER\\Software\\VELMORA\\Tandrel\\0]\r\n";  // line 3

// Each test gets a new store. folder_ comes first because store_ opens a file in it and has to be
// closed before the folder goes.
class RegImport : public ::testing::Test {
  protected:
    testing::TempFolder folder_;
    std::unique_ptr<platform::RegistryStore> store_ =
        testing::OpenTestStore(folder_.File("registry.db"));
};

// tandrel-export.reg was written by hand in the form of a Windows export, from the known
// answers of credential protection (passphrase "Kestrin").
TEST_F(RegImport, WindowsExportGivesSettingsAndEntriesWhosePasswordsDecrypt) {
    // The macro has to expand to a string literal, since it is joined to the file name by literal
    // concatenation.
    ImportResult result = ImportRegFile(TANDREL_SETTINGS_TEST_DATA "/tandrel-export.reg", *store_);
    ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0].text);
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_EQ(result.keys, 6);
    EXPECT_EQ(result.values, 22);

    AppSettings settings = LoadAppSettings(store_.get());
    EXPECT_EQ(settings.windowWidth, 1280);
    EXPECT_EQ(settings.windowHeight, 800);
    EXPECT_FALSE(settings.maximized);
    EXPECT_TRUE(settings.associationEnabled);
    EXPECT_TRUE(settings.doubleClickNas == u"nas-keller.local");
    EXPECT_TRUE(settings.language == u"de");

    NasEntriesLoad loaded = LoadAllNasEntries(*store_, CredentialSettings{});
    ASSERT_EQ(loaded.entries.size(), 3u);
    EXPECT_FALSE(loaded.rewriteNeeded);
    const struct {
        std::u16string host, account, password, port;
        bool https;
    } expected[] = {
        {u"192.168.1.20", u"admin", u"secret", u"8080", false},
        {u"nas-keller.local", u"j\u00f6rg", u"p\u00e4ssw\u00f6rd", u"443", true},
        {u"10.0.0.7", u"backup", u"correcthorsebattery", u"8080", true},
    };
    for (int i = 0; i < 3; ++i) {
        const NasEntry& e = loaded.entries[i];
        EXPECT_EQ(e.slot, i);
        EXPECT_EQ(e.host, expected[i].host);
        EXPECT_EQ(e.account, expected[i].account);
        EXPECT_EQ(e.password, expected[i].password);
        EXPECT_EQ(e.port, expected[i].port);
        EXPECT_EQ(e.https, expected[i].https);
        EXPECT_TRUE(e.passwordRecovered());
    }
    // The lone surrogate of the third "PW" arrived as it was exported.
    std::u16string pw;
    // The path is in lower case here and in mixed case further down, and both find imported keys:
    // key names match without regard to case.
    ASSERT_EQ(store_->GetString(u"software\\velmora\\tandrel\\2", layout::kPassword, pw),
              RegStatus::kOk);
    // The password has 19 characters with one stored unit each, and index 16 is the 17th. 0xDF26
    // is the second half of a surrogate pair without its first half, so a conversion that insists
    // on valid text would lose it.
    EXPECT_EQ(pw[16], char16_t{0xDF26});

    RegValue placement;
    ASSERT_EQ(store_->GetValue(u"Software\\VELMORA\\Tandrel\\LocalDefault\\Workspace",
                               u"WindowPlacement", placement),
              RegStatus::kOk);
    EXPECT_EQ(placement.type, RegType::kBinary);
    ASSERT_EQ(placement.data.size(), 44u);  // both lines of the continued hex list
    // 0x2C is 44, the byte count checked above: a WINDOWPLACEMENT starts with its own size.
    EXPECT_EQ(placement.data.front(), 0x2C);
    EXPECT_EQ(placement.data.back(), 0x00);
    EXPECT_EQ(placement.data[40], 0x64);
}

TEST_F(RegImport, ValueFormsAreReadAsTheRegistryEditorWritesThem) {
    struct Case {
        const char* what;
        std::u16string line;
        std::u16string name;
        RegValue value;
    };
    // The number in hex(n) is the registry type, and the bytes come low byte first.
    // hex(1):41,00,00,d8,00,00 holds the units 0x0041, 0xD800 and 0; the closing zero is dropped
    // and two units remain. hex(7) keeps its zeros, all six bytes. hex(4):07,00,00,00 means the
    // same as dword:00000007. A hex list needs a backslash to go on to the next line, while a
    // quoted text simply runs over the line break.
    const Case cases[] = {
        {"escaped backslash and quote",
         u"\"Host\"=\"a\\\\b\\\"c\"",
         u"Host",
         {RegType::kSz, platform::TextBytes(u"a\\b\"c")}},
        {"empty text", u"\"Lang\"=\"\"", u"Lang", {RegType::kSz, {}}},
        {"line break inside the quotes",
         u"\"PW\"=\"a\r\nb\"",
         u"PW",
         {RegType::kSz, platform::TextBytes(u"a\r\nb")}},
        {"lone surrogates",
         u"\"PW\"=\"\xDF26\xD800\"",
         u"PW",
         {RegType::kSz, platform::TextBytes(u"\xDF26\xD800")}},
        {"escaped name",
         u"\"a\\\"b\"=dword:00000001",
         u"a\"b",
         {RegType::kDword, platform::DwordBytes(1)}},
        {"default value", u"@=\"default\"", u"", {RegType::kSz, platform::TextBytes(u"default")}},
        {"dword",
         u"\"Https\"=dword:0000ABcd",
         u"Https",
         {RegType::kDword, platform::DwordBytes(0xABCD)}},
        {"binary over two lines",
         u"\"B\"=hex:01,02,\\\r\n  03",
         u"B",
         {RegType::kBinary, {1, 2, 3}}},
        {"empty binary", u"\"B\"=hex:", u"B", {RegType::kBinary, {}}},
        {"hex(1) loses its terminator",
         u"\"S\"=hex(1):41,00,00,d8,00,00",
         u"S",
         {RegType::kSz, platform::TextBytes(u"A\xD800")}},
        {"hex(2)",
         u"\"E\"=hex(2):25,00,58,00,25,00,00,00",
         u"E",
         {RegType::kExpandSz, platform::TextBytes(u"%X%")}},
        {"hex(7)",
         u"\"M\"=hex(7):61,00,00,00,00,00",
         u"M",
         {RegType::kMultiSz, {0x61, 0, 0, 0, 0, 0}}},
        {"hex(b)",
         u"\"Q\"=hex(b):01,00,00,00,00,00,00,80",
         u"Q",
         {RegType::kQword, {1, 0, 0, 0, 0, 0, 0, 0x80}}},
        {"hex(4)", u"\"D\"=hex(4):07,00,00,00", u"D", {RegType::kDword, platform::DwordBytes(7)}},
        {"hex(0)", u"\"N\"=hex(0):", u"N", {RegType::kNone, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Just the parser runs here, without the store. kHead names a key below the root that is
        // passed in, so exactly that key must come back.
        RegFile file =
            ParseRegFile(RegBytes(std::u16string(kHead) + c.line + u"\r\n"), layout::kRootKey);
        ASSERT_TRUE(file.errors.empty()) << file.errors[0].line << ": " << file.errors[0].text;
        ASSERT_EQ(file.keys.size(), 1u);
        ASSERT_EQ(file.keys[0].values.size(), 1u);
        const RegFileValue& v = file.keys[0].values[0];
        EXPECT_EQ(v.line, 4);
        EXPECT_TRUE(v.name == c.name);
        EXPECT_EQ(v.value.type, c.value.type);
        EXPECT_EQ(v.value.data, c.value.data);
    }
}

TEST_F(RegImport, ProblemsAreReportedByLine) {
    struct Case {
        const char* what;
        std::u16string body;  // from line 4 on
        int line;
    };
    const Case cases[] = {
        {"unknown escape", u"\"A\"=\"x\\ny\"", 4},
        {"unclosed string", u"\"A\"=\"x", 4},
        {"text after the value", u"\"A\"=\"x\" y", 4},
        {"no '='", u"\"A\" \"x\"", 4},
        {"short dword", u"\"A\"=dword:", 4},
        {"long dword", u"\"A\"=dword:000000001", 4},
        {"odd hex digit", u"\"A\"=hex:0", 4},
        {"dword of 3 bytes", u"\"A\"=hex(4):01,02,03", 4},
        {"odd-sized text", u"\"A\"=hex(1):41", 4},
        {"unknown form", u"\"A\"=str:x", 4},
        {"value deletion", u"\"A\"=-", 4},
        {"key deletion", u"\r\n[-HKEY_CURRENT_USER\\Software\\VELMORA\\Tandrel\\0]", 5},
        {"key without ']'", u"\r\n[HKEY_CURRENT_USER\\Software\\VELMORA\\Tandrel\\1", 5},
        {"empty key name", u"[HKEY_CURRENT_USER\\Software\\VELMORA\\Tandrel\\\\x]", 4},
        {"stray text", u"\"A\"=\"ok\"\r\n\r\nHost=x", 6},
        {"continued hex, bad second line", u"\"A\"=hex:01,\\\r\n  zz", 5},
        {"after a multi-line string", u"\"A\"=\"x\ny\"\r\n\"B\"=dword:1x", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(store_->CreateKey(u"Software\\VELMORA\\Tandrel\\0"), RegStatus::kOk);
        ASSERT_EQ(store_->SetString(u"Software\\VELMORA\\Tandrel\\0", u"Host", u"before"),
                  RegStatus::kOk);
        // The good value on line 3's key comes first: nothing of it may stay behind.
        const std::u16string text =
            std::u16string(kHead) + u"\"Port\"=\"1\"\r\n" + c.body + u"\r\n";
        // Here the body comes right after kHead, so the problem is on c.line. In text the good
        // Port line stands before it and moves the problem down by one.
        const std::u16string shifted = std::u16string(kHead) + c.body + u"\r\n";
        ImportResult result = ImportRegBytes(RegBytes(shifted), *store_);
        EXPECT_FALSE(result.ok);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors[0].line, c.line) << result.errors[0].text;
        EXPECT_FALSE(result.errors[0].text.empty());

        result = ImportRegBytes(RegBytes(text), *store_);
        EXPECT_FALSE(result.ok);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors[0].line, c.line + 1);
        std::u16string port;
        // A Port found here would mean that the good line was kept although a later one failed.
        EXPECT_EQ(store_->GetString(u"Software\\VELMORA\\Tandrel\\0", u"Port", port),
                  RegStatus::kNotFound);
        std::u16string host;
        ASSERT_EQ(store_->GetString(u"Software\\VELMORA\\Tandrel\\0", u"Host", host),
                  RegStatus::kOk);
        EXPECT_TRUE(host == u"before");
    }
}

// A value the program would not be able to read is refused with its line, and nothing of the
// file is imported: the saved NAS in the store stays as it was.
TEST_F(RegImport, ValuesOfTheWrongTypeOrRangeAreRefusedByLine) {
    struct Case {
        const char* what;
        std::u16string body;  // the values of key 0 from line 4 on
        int line;
        std::string problem;
    };
    const std::u16string good =
        u"\"Host\"=\"nas.local\"\r\n\"ID\"=\"admin\"\r\n\"PW\"=\"x\"\r\n\"Port\"=\"8080\"\r\n";
    const Case cases[] = {
        {"Https as text", good + u"\"Https\"=\"yes\"", 8, "\"Https\" must be a dword"},
        {"Host as dword", u"\"Host\"=dword:00000001", 4, "\"Host\" must be a text"},
        {"name in another case", u"\"hTTPS\"=hex:01", 4, "\"hTTPS\" must be a dword"},
        {"Port beyond 65534", u"\"Port\"=\"99999999999\"", 4, "\"Port\" must be a port"},
        {"Port 65535", u"\"Port\"=\"65535\"", 4, "\"Port\" must be a port"},
        {"Port with a sign", u"\"Port\"=\"+80\"", 4, "\"Port\" must be a port"},
        {"Port as dword", u"\"Port\"=dword:00001f90", 4, "\"Port\" must be a port"},
        {"ID over 259 units", u"\"ID\"=\"" + std::u16string(260, u'a') + u"\"", 4,
         "\"ID\" must be a text"},
        {"PW as binary", u"\"PW\"=hex:41,00", 4, "\"PW\" must be a text"},
        {"malformed pin", u"\"Pin\"=\"sha1//abc\"", 4, "\"Pin\" must be a certificate pin"},
        {"setting of the wrong type",
         u"\r\n[HKEY_CURRENT_USER\\Software\\VELMORA\\Tandrel]\r\n\"App_Size_X\"=\"1280\"", 6,
         "\"App_Size_X\" must be a dword"},
        {"language over 259 units",
         u"\r\n[HKEY_CURRENT_USER\\Software\\VELMORA\\Tandrel]\r\n\"Lang\"=\"" +
             std::u16string(300, u'x') + u"\"",
         6, "\"Lang\" must be a text"},
        // Lines, not keys: the second problem is reported too.
        {"two problems", u"\"Port\"=\"x\"\r\n\"Https\"=\"no\"", 4, "\"Port\" must be a port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NasEntry saved;
        saved.slot = 0;
        saved.host = u"before.local";
        saved.account = u"admin";
        saved.SetPassword(u"secret");
        saved.port = u"8080";
        ASSERT_EQ(SaveNasEntry(*store_, saved, CredentialSettings{}), NasStatus::kOk);

        // Replacing empties the key first, so this is the harder mode to refuse in: the entry
        // saved above must still be there after the bad value is found.
        ImportResult result = ImportRegBytes(RegBytes(std::u16string(kHead) + c.body + u"\r\n"),
                                             *store_, ImportMode::kReplace);
        EXPECT_FALSE(result.ok);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors[0].line, c.line) << result.errors[0].text;
        EXPECT_NE(result.errors[0].text.find(c.problem), std::string::npos)
            << result.errors[0].text;
        // what is a const char*, so the std::string is needed to compare the text and not the
        // addresses.
        if (std::string(c.what) == "two problems") {
            // Checking goes on after the first bad value, so both lines are reported, in file
            // order.
            ASSERT_EQ(result.errors.size(), 2u);
            EXPECT_EQ(result.errors[1].line, 5);
        }
        EXPECT_EQ(result.keys, 0);
        EXPECT_EQ(result.values, 0);

        NasEntriesLoad loaded = LoadAllNasEntries(*store_, CredentialSettings{});
        ASSERT_EQ(loaded.entries.size(), 1u);
        EXPECT_EQ(loaded.entries[0].host, u"before.local");
        EXPECT_EQ(loaded.entries[0].password, u"secret");
        EXPECT_TRUE(loaded.unreadable.empty());
    }
}

// The import also refuses a file after which a saved NAS it touched could not be read, such as
// one that lacks a value; merged into an entry that has the rest, the same lines are fine.
TEST_F(RegImport, AnEntryLeftIncompleteIsRefusedAndACompletedOneTaken) {
    const std::u16string partial = std::u16string(kHead) + u"\"Port\"=\"8081\"\r\n";
    ImportResult result = ImportRegBytes(RegBytes(partial), *store_);
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.errors.size(), 1u);
    // A missing value has no line of its own, so the line of its key is given.
    EXPECT_EQ(result.errors[0].line, 3);
    EXPECT_NE(result.errors[0].text.find("no \"Host\""), std::string::npos)
        << result.errors[0].text;
    // The key must not stay behind either, or the next load would find an unreadable entry in slot
    // 0.
    EXPECT_EQ(store_->OpenKey(u"Software\\VELMORA\\Tandrel\\0"), RegStatus::kNotFound);

    NasEntry saved;
    saved.slot = 0;
    saved.host = u"nas.local";
    saved.account = u"admin";
    saved.SetPassword(u"secret");
    saved.port = u"8080";
    ASSERT_EQ(SaveNasEntry(*store_, saved, CredentialSettings{}), NasStatus::kOk);
    // Without a mode the file is merged: Port goes from 8080 to 8081, and the values that the file
    // does not name stay.
    result = ImportRegBytes(RegBytes(partial), *store_);
    ASSERT_TRUE(result.ok) << result.errors[0].text;
    NasEntriesLoad loaded = LoadAllNasEntries(*store_, CredentialSettings{});
    ASSERT_EQ(loaded.entries.size(), 1u);
    EXPECT_EQ(loaded.entries[0].port, u"8081");
    EXPECT_EQ(loaded.entries[0].password, u"secret");

    // Replacing empties the key first: the same lines leave an incomplete entry again.
    result = ImportRegBytes(RegBytes(partial), *store_, ImportMode::kReplace);
    EXPECT_FALSE(result.ok);
    loaded = LoadAllNasEntries(*store_, CredentialSettings{});
    ASSERT_EQ(loaded.entries.size(), 1u);
    // 8081 comes from the merge before; anything else would mean that the refused import had
    // changed the store.
    EXPECT_EQ(loaded.entries[0].port, u"8081");
}

TEST_F(RegImport, FilesThatAreNoExportAreRefusedWhole) {
    struct Case {
        const char* what;
        std::string bytes;
        int line;
    };
    const std::string utf8 = "Windows Registry Editor Version 5.00\r\n";
    // RegBytes gives two bytes for the mark and two for each unit, so one more byte makes the
    // length odd. The first case has the right heading and lacks just the mark.
    const Case cases[] = {
        {"UTF-8, no byte-order mark", utf8, 1},
        {"old format", RegBytes(u"REGEDIT4\r\n"), 1},
        {"odd length", RegBytes(kHead) + "x", 0},
        {"empty", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult result = ImportRegBytes(c.bytes, *store_);
        EXPECT_FALSE(result.ok);
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_EQ(result.errors[0].line, c.line);
    }
    ImportResult missing = ImportRegFile(folder_.File("missing.reg"), *store_);
    EXPECT_FALSE(missing.ok);
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].text.find("missing.reg"), std::string::npos);
    // Not even the outermost key exists, so none of the refused files wrote anything.
    EXPECT_EQ(store_->OpenKey(u"Software"), RegStatus::kNotFound);
}

TEST_F(RegImport, OtherProgramsKeysAreSkippedAndReplaceEmptiesOurKeyFirst) {
    // This slot key has no values. The file does not mention it, so merging neither removes it nor
    // refuses the file because of it.
    ASSERT_EQ(store_->CreateKey(u"Software\\VELMORA\\Tandrel\\2"), RegStatus::kOk);
    ASSERT_EQ(store_->SetString(u"Software\\VELMORA\\Tandrel", u"Lang", u"fr"), RegStatus::kOk);
    const std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n"
        u"[HKEY_CURRENT_USER\\Software\\VELMORA]\r\n"
        u"\"Other\"=\"x\"\r\n\r\n"
        u"[HKEY_CURRENT_USER\\Software\\VELMORA\\Harborlink]\r\n\r\n"
        u"[HKEY_LOCAL_MACHINE\\Software\\VELMORA\\Tandrel]\r\n\r\n"
        u"[HKEY_CURRENT_USER\\Software\\velmora\\tandrel]\r\n"
        u"\"DBClick_NAS\"=\"nas\"\r\n";
    ImportResult merged = ImportRegBytes(RegBytes(text), *store_);
    // Skipped keys are not errors: the import succeeds and lists them with their lines.
    ASSERT_TRUE(merged.ok);
    ASSERT_EQ(merged.skipped.size(), 3u);
    EXPECT_EQ(merged.skipped[0].line, 3);
    EXPECT_EQ(merged.skipped[1].line, 6);
    EXPECT_EQ(merged.skipped[2].line, 8);
    EXPECT_EQ(store_->OpenKey(u"Software\\VELMORA\\Harborlink"), RegStatus::kNotFound);
    std::u16string lang;
    EXPECT_EQ(store_->GetString(u"Software\\VELMORA\\Tandrel", u"Lang", lang), RegStatus::kOk);
    EXPECT_EQ(store_->OpenKey(u"Software\\VELMORA\\Tandrel\\2"), RegStatus::kOk);

    ImportResult replaced = ImportRegBytes(RegBytes(text), *store_, ImportMode::kReplace);
    ASSERT_TRUE(replaced.ok);
    // Lang was in the store before and is not in the file, so replacing removes it, together with
    // the subkey 2.
    EXPECT_EQ(store_->GetString(u"Software\\VELMORA\\Tandrel", u"Lang", lang),
              RegStatus::kNotFound);
    EXPECT_EQ(store_->OpenKey(u"Software\\VELMORA\\Tandrel\\2"), RegStatus::kNotFound);
    std::u16string host;
    EXPECT_EQ(store_->GetString(u"Software\\VELMORA\\Tandrel", u"DBClick_NAS", host),
              RegStatus::kOk);
}

}  // namespace
}  // namespace tandrel::regimport
