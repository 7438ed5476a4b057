/*
 * Builds store keys and entries for tests of saved NAS entries, and writes or reads the values
 * directly, past the code under test. Slots written this way can hold forms that a normal save
 * would not produce.
 */
#pragma once
// Saved NAS entries written straight into a store, the way another program version left them.

#include <gtest/gtest.h>

#include <string>

#include "core/settings/nas_entry.h"
#include "core/settings/registry_layout.h"
#include "platform/registry/registry_store.h"

namespace tandrel::testing {

// The slot becomes a single character, 2 giving "\2" after the root key, so only 0 to 9 make a
// digit.
inline std::u16string SlotKey(int slot) {
    return std::u16string(reg_layout::kRootKey) + u"\\" + static_cast<char16_t>(u'0' + slot);
}

// A failed ASSERT leaves only this helper; the calling test continues.
inline void WriteRawEntry(platform::RegistryStore& store, int slot, std::u16string_view host,
                          std::u16string_view pwText, std::uint32_t https = 0) {
    using platform::RegStatus;
    const std::u16string key = SlotKey(slot);
    ASSERT_EQ(store.CreateKey(key), RegStatus::kOk);
    ASSERT_EQ(store.SetString(key, reg_layout::kHost, host), RegStatus::kOk);
    ASSERT_EQ(store.SetString(key, reg_layout::kAccount, u"admin"), RegStatus::kOk);
    ASSERT_EQ(store.SetString(key, reg_layout::kPassword, pwText), RegStatus::kOk);
    ASSERT_EQ(store.SetString(key, reg_layout::kPort, u"8080"), RegStatus::kOk);
    ASSERT_EQ(store.SetDword(key, reg_layout::kHttps, https), RegStatus::kOk);
}

inline std::u16string StoredPw(const platform::RegistryStore& store, int slot) {
    std::u16string text;
    // EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_EQ(store.GetString(SlotKey(slot), reg_layout::kPassword, text),
              platform::RegStatus::kOk);
    return text;
}

inline NasEntry MakeEntry(int slot, std::u16string host, std::u16string password) {
    NasEntry entry;
    entry.slot = slot;
    entry.host = std::move(host);
    entry.account = u"admin";
    // Set through the method, as for a password the user typed.
    entry.SetPassword(std::move(password));
    entry.port = u"8080";
    return entry;
}

}  // namespace tandrel::testing
