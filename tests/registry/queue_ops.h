#pragma once
// A queue kept in the store (one subkey per item, popped from the front), in the way several
// processes hand items to each other. Each push and pop is one transaction.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/registry/registry_store.h"

namespace tandrel::testing {

inline constexpr std::u16string_view kQueueKey = u"Queue";
inline constexpr std::u16string_view kPoppedKey = u"Popped";

inline std::u16string Units(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

inline platform::RegStatus Push(platform::RegistryStore& store, const std::u16string& item) {
    using platform::RegStatus;
    return store.Transact([&] {
        RegStatus s = store.CreateKey(kQueueKey);
        std::uint32_t next = 0;
        if (s == RegStatus::kOk) s = store.GetDword(kQueueKey, u"Next", next);
        if (s == RegStatus::kNotFound) s = RegStatus::kOk;
        char name[16];
        std::snprintf(name, sizeof name, "%010u", next);  // enumeration order is push order
        const std::u16string key = std::u16string(kQueueKey) + u"\\" + Units(name);
        if (s == RegStatus::kOk) s = store.CreateKey(key);
        if (s == RegStatus::kOk) s = store.SetString(key, u"Item", item);
        if (s == RegStatus::kOk) s = store.SetDword(kQueueKey, u"Next", next + 1);
        return s;
    });
}

// Takes the oldest item and counts it under "Popped"; kNoMoreItems when the queue is empty.
inline platform::RegStatus Pop(platform::RegistryStore& store) {
    using platform::RegStatus;
    return store.Transact([&] {
        std::u16string name;
        RegStatus s = store.EnumSubKey(kQueueKey, 0, name);
        if (s == RegStatus::kNotFound) return RegStatus::kNoMoreItems;
        if (s != RegStatus::kOk) return s;
        const std::u16string key = std::u16string(kQueueKey) + u"\\" + name;
        std::u16string item;
        s = store.GetString(key, u"Item", item);
        if (s == RegStatus::kOk) s = store.DeleteTree(key);
        if (s == RegStatus::kOk) s = store.CreateKey(kPoppedKey);
        std::uint32_t count = 0;
        if (s == RegStatus::kOk) s = store.GetDword(kPoppedKey, item, count);
        if (s == RegStatus::kNotFound) s = RegStatus::kOk;
        if (s == RegStatus::kOk) s = store.SetDword(kPoppedKey, item, count + 1);
        return s;
    });
}

// Pushes `count` items named "<who>-<i>" and pops one after every second push. True when no
// call failed.
inline bool PushAndPop(platform::RegistryStore& store, const std::string& who, int count) {
    using platform::RegStatus;
    for (int i = 0; i < count; ++i) {
        if (Push(store, Units(who + "-" + std::to_string(i))) != RegStatus::kOk) return false;
        if (i % 2 == 1) {
            RegStatus s = Pop(store);
            if (s != RegStatus::kOk && s != RegStatus::kNoMoreItems) return false;
        }
    }
    return true;
}

}  // namespace tandrel::testing
